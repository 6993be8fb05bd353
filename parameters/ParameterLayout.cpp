/*
 * Builds the 74 parameters from two tables and hands them to the layout in the host's order. One
 * table holds a row per person parameter kind and the other a row per global.
 * createParameterLayout walks hostParameterOrder, takes each index's range row and picks a stepped
 * or linear range. addFloatParameter then attaches the name, the lower-case ID derived from it and
 * the display text mapping chosen by index. Person indices share rows and names by taking the
 * index modulo nine.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/ReverbTypeNames.h"

namespace
{
    using namespace ParameterIndex;

    // Indexed by PersonOffset, so the order must match that enum; parameterNameForIndex appends
    // the person's number.
    const char* const personKindNames[personParameterCount] = {
        "Start Delay", "Pitch Rate", "Precision", "Detune", "Pan", "Distance", "Transpos", "Loudness", "Bypass"
    };

    // Indexed by index - dryWet, so these follow the Global enum's order, not the host's order.
    const char* const globalNames[count - dryWet] = {
        "DryWet", "Input Gain", "Output Gain", "DryWet Bypass", "Reverb Ambient", "Reverb Type",
        "Reverb Length", "Reverb Decay", "Change Colour", "Midi", "Hightpass"
    };

    struct RangeRow
    {
        float start, end;
        bool stepped;
        float defaultValue;
        const char* label;
    };

    const RangeRow personRows[personParameterCount] = {
        { 0.0f, 100.0f, false, 0.0f, "ms" },  // Start Delay
        { 0.0f, 30.0f, false, 0.0f, "" },     // Pitch Rate
        { 0.0f, 100.0f, false, 0.0f, "%" },   // Precision
        { 0.0f, 100.0f, false, 0.0f, "%" },   // Detune
        { -1.0f, 1.0f, false, 0.0f, "" },     // Pan
        { 0.0f, 1.0f, false, 0.5f, "" },      // Distance
        { -12.0f, 12.0f, true, 0.5f, "" },    // Transpos: the half-semitone default snaps to 1
        { -12.0f, 12.0f, false, 0.0f, "dB" }, // Loudness
        { 0.0f, 1.0f, true, 0.0f, "" },       // Bypass
    };

    const RangeRow globalRows[count - dryWet] = {
        { 0.0f, 1.0f, false, 0.5f, "" },                  // DryWet
        { -60.0f, 12.0f, false, 0.5f, "dB" },             // Input Gain
        { -60.0f, 12.0f, false, 0.5f, "dB" },             // Output Gain
        { -60.0f, 12.0f, false, 0.5f, "" },               // DryWet Bypass: read as a switch, engaged at its default
        { 0.0f, 1.0f, false, 0.5f, "" },                  // Reverb Ambient
        { 0.0f, (float) lastReverbType, true, 0.0f, "" }, // Reverb Type
        { 0.0f, 1.0f, false, 1.0f, "" },                  // Reverb Length
        { 0.0f, 1.0f, false, 0.0f, "" },                  // Reverb Decay
        { 0.0f, 5.0f, true, 0.0f, "" },                   // Change Colour
        { 0.0f, 1.0f, true, 0.0f, "" },                   // Midi
        { 0.0f, 1.0f, true, 0.0f, "" },                   // Hightpass
    };

    const RangeRow& rowForIndex (int index)
    {
        // Person rows repeat every nine indices: index 20 is person index 2 at offset 2, the
        // Precision row.
        return index < dryWet ? personRows[index % personParameterCount] : globalRows[index - dryWet];
    }

    // Text shown for a value v, and the value read back from a typed number t.
    struct TextVariant
    {
        float (*toText) (float v);
        float (*fromText) (float t);
    };

    const TextVariant plainText { [] (float v) { return v; }, [] (float t) { return t; } };
    // A gain shows the level the gain stage applies: +12 dB at the range start, -60 dB at its end.
    const TextVariant gainText { [] (float v) { return 12.0f - (v + 60.0f); }, [] (float t) { return 12.0f - t - 60.0f; } };
    // Distance 0.2 shows 0.80, and typing 0.80 stores 0.2 again, since the mapping is its own
    // inverse.
    const TextVariant mirroredAtOne { [] (float v) { return 1.0f - v; }, [] (float t) { return 1.0f - t; } };
    // Precision 30 shows 70.00; typing 70 stores 30.
    const TextVariant mirroredAtHundred { [] (float v) { return 100.0f - v; }, [] (float t) { return 100.0f - t; } };

    const TextVariant& textVariantForIndex (int index)
    {
        // Gain shows -48 - v: a stored -20 reads -28, and typing -28 stores -20.
        if (index == inputGain || index == outputGain)
            return gainText;

        if (index < dryWet && index % personParameterCount == distance)
            return mirroredAtOne;

        if (index < dryWet && index % personParameterCount == precision)
            return mirroredAtHundred;

        return plainText;
    }
}

// Globals take their name straight from the table; a person's name is the kind name plus a number,
// with two exceptions below.
juce::String parameterNameForIndex (int index)
{
    if (index < 0 || index >= count)
        return "Unknown";

    if (index >= dryWet)
        return globalNames[index - dryWet];

    // person counts from 0. Pitch Rate keeps that count and drops it for person 0, so index 1 is
    // Pitch Rate and index 10 is Pitch Rate 1. Other names add 1, so index 13 is Pan 2.
    const auto person = index / personParameterCount;
    const auto offset = index % personParameterCount;

    // Two historical exceptions that hosts and saved states know by name.
    if (offset == pitchRate)
        return person == 0 ? juce::String ("Pitch Rate") : "Pitch Rate " + juce::String (person);

    // Index 22 (person index 2) is Pan3 with no blank, in place of Pan 3.
    if (offset == pan && person == 2)
        return "Pan3";

    return juce::String (personKindNames[offset]) + " " + juce::String (person + 1);
}

juce::String parameterIdForIndex (int index)
{
    // IDs follow from names, so renaming a parameter also changes its ID: Pan3 gives pan3, Input
    // Gain gives inputgain.
    return parameterNameForIndex (index).toLowerCase().removeCharacters (" ");
}

const std::array<int, ParameterIndex::count>& hostParameterOrder()
{
    static const auto order = []
    {
        std::array<int, count> result {};
        auto next = result.begin();

        // Every person parameter first, in index order 0 to 62.
        for (int i = 0; i < dryWet; ++i)
            *next++ = i;

        // Then the 11 globals. A global left out here would leave a value-initialised 0, a second
        // Start Delay 1, in the array.
        for (int i : { inputGain, dryWetBypass, reverbAmbient, reverbType, reverbLength, reverbDecay,
                       outputGain, dryWet, changeColour, midi, hightpass })
            *next++ = i;

        return result;
    }();

    return order;
}

juce::NormalisableRange<float> makeLinearRange (float start, float end)
{
    const float width = end - start;
    // Kept as a reciprocal so each conversion to 0..1 multiplies instead of dividing.
    const float reciprocal = 1.0f / width;

    // The conversions use the captured width and ignore rangeEnd. For Pan (-1 to 1), 0.75 maps to
    // -1 + 0.75 × 2 = 0.5, and back. Snapping only clamps into the range.
    return { start,
             end,
             [width] (float rangeStart, float, float x) { return rangeStart + x * width; },
             [reciprocal] (float rangeStart, float, float v) { return (v - rangeStart) * reciprocal; },
             [] (float rangeStart, float rangeEnd, float v) { return v < rangeStart ? rangeStart : (v > rangeEnd ? rangeEnd : v); } };
}

void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        int index,
                        juce::NormalisableRange<float> range,
                        float defaultValue,
                        const juce::String& label)
{
    const auto& text = textVariantForIndex (index);

    // Values show with two decimals through the index's text mapping; typed text is read as a
    // number and passed through the inverse mapping.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (label)
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withStringFromValueFunction ([toText = text.toText] (float value, int)
                                                        { return juce::String ((double) toText (value), 2); })
                          .withValueFromStringFunction ([fromText = text.fromText] (const juce::String& s)
                                                        { return fromText ((float) s.getDoubleValue()); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterIdForIndex (index), 1 },
                                                             parameterNameForIndex (index),
                                                             std::move (range),
                                                             defaultValue,
                                                             std::move (attributes)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int index : hostParameterOrder())
    {
        const auto& row = rowForIndex (index);
        // Stepped rows get an interval of 1 with no skew, so their values snap to whole numbers.
        auto range = row.stepped ? juce::NormalisableRange<float> (row.start, row.end, 1.0f, 1.0f)
                                 : makeLinearRange (row.start, row.end);
        addFloatParameter (layout, index, std::move (range), row.defaultValue, row.label);
    }

    return layout;
}
