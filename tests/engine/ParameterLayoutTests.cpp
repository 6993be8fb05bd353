/*
 * Tests the plug-in's parameter table: each index's name and the id derived from it, the order the
 * host sees, and, for a sample of indices, the range, default, label, version hint and text
 * conversions. Indices 0 to 62 are seven persons of nine parameters each, in PersonOffset order;
 * 63 to 73 are the globals, which the host receives in an order of their own. The fixture compares
 * the processor's parameters with those of a bare ParameterHost. PersonParameters is checked to
 * reach the same objects by member and by offset.
 */
#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/ParameterHost.h"

namespace
{
    struct Fixture : testing::Test
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        // Declared after processor, so the processor already exists when this reference into its
        // list is bound.
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();

        juce::RangedAudioParameter& byIndex (int index) { return *list[(size_t) index]; }

        // The processor starts on a preset; the layout's own start values show on a bare tree.
        ParameterHost layoutOnly;
    };

    // Indexed by ParameterIndex; person p's nine names start at 9 * p.
    const char* const allNames[] = {
        "Start Delay 1", "Pitch Rate", "Precision 1", "Detune 1", "Pan 1", "Distance 1", "Transpos 1", "Loudness 1", "Bypass 1",
        "Start Delay 2", "Pitch Rate 1", "Precision 2", "Detune 2", "Pan 2", "Distance 2", "Transpos 2", "Loudness 2", "Bypass 2",
        "Start Delay 3", "Pitch Rate 2", "Precision 3", "Detune 3", "Pan3", "Distance 3", "Transpos 3", "Loudness 3", "Bypass 3",
        "Start Delay 4", "Pitch Rate 3", "Precision 4", "Detune 4", "Pan 4", "Distance 4", "Transpos 4", "Loudness 4", "Bypass 4",
        "Start Delay 5", "Pitch Rate 4", "Precision 5", "Detune 5", "Pan 5", "Distance 5", "Transpos 5", "Loudness 5", "Bypass 5",
        "Start Delay 6", "Pitch Rate 5", "Precision 6", "Detune 6", "Pan 6", "Distance 6", "Transpos 6", "Loudness 6", "Bypass 6",
        "Start Delay 7", "Pitch Rate 6", "Precision 7", "Detune 7", "Pan 7", "Distance 7", "Transpos 7", "Loudness 7", "Bypass 7",
        "DryWet", "Input Gain", "Output Gain", "DryWet Bypass", "Reverb Ambient", "Reverb Type", "Reverb Length",
        "Reverb Decay", "Change Colour", "Midi", "Hightpass"
    };
    // The table must cover every index, so adding a parameter without a name here fails to
    // compile.
    static_assert (std::size (allNames) == ParameterIndex::count);
}

TEST (ParameterNames, EveryIndexHasItsNameAndIdDerivedFromIt)
{
    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (parameterNameForIndex (i), juce::String (allNames[i]));
        // The id drops the spaces and lower-cases the name, so "Start Delay 1" becomes
        // "startdelay1".
        EXPECT_EQ (parameterIdForIndex (i), juce::String (allNames[i]).toLowerCase().removeCharacters (" "));
    }
}

TEST (ParameterNames, OutsideTheTableIsUnknown)
{
    // 74 is the first index past the last one, ParameterIndex::count.
    for (int i : { -1, 74, 1000 })
        EXPECT_EQ (parameterNameForIndex (i), "Unknown");
}

TEST (ParameterNames, HistoricalExceptions)
{
    EXPECT_EQ (parameterIdForIndex (1), "pitchrate");
    EXPECT_EQ (parameterIdForIndex (10), "pitchrate1");
    EXPECT_EQ (parameterIdForIndex (55), "pitchrate6");
    EXPECT_EQ (parameterIdForIndex (22), "pan3");
    EXPECT_EQ (parameterNameForIndex (22), "Pan3");
}

TEST_F (Fixture, HostOrderFollowsThePersonsThenTheGlobalsInTheirOwnOrder)
{
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ (hostParameters.size(), ParameterIndex::count);

    // Gives host positions 63 to 73 in turn: position 63 shows index 64, Input Gain, and position
    // 70 shows index 63, DryWet.
    const int globalsInHostOrder[] = { 64, 66, 67, 68, 69, 70, 65, 63, 71, 72, 73 };
    for (int position = 0; position < ParameterIndex::count; ++position)
    {
        SCOPED_TRACE (position);
        const int expectedIndex = position < 63 ? position : globalsInHostOrder[position - 63];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[position]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), juce::String (allNames[expectedIndex]));
        // The host sees the very same objects as the processor's list, compared by address.
        EXPECT_EQ (parameter, list[(size_t) expectedIndex]);
    }

    EXPECT_EQ (hostParameters[63]->getName (100), "Input Gain");
    EXPECT_EQ (hostParameters[64]->getName (100), "DryWet Bypass");
    EXPECT_EQ (hostParameters[69]->getName (100), "Output Gain");
    EXPECT_EQ (hostParameters[70]->getName (100), "DryWet");
    EXPECT_EQ (list[63]->getName (100), "DryWet");
}

TEST_F (Fixture, RangesDefaultsLabelsAndVersionHints)
{
    struct RangeCase { int index; float start, end, interval, defaultValue, normalisedDefault; const char* label; };
    // normalisedDefault is (default - start) / (end - start): for index 6, (1 + 12) / 24 =
    // 0.5416667; for index 64, (0.5 + 60) / 72 = 0.8402778.
    const RangeCase cases[] = {
        { 0, 0, 100, 0, 0, 0, "ms" },            { 1, 0, 30, 0, 0, 0, "" },
        { 2, 0, 100, 0, 0, 0, "%" },             { 3, 0, 100, 0, 0, 0, "%" },
        { 4, -1, 1, 0, 0, 0.5f, "" },            { 5, 0, 1, 0, 0.5f, 0.5f, "" },
        { 6, -12, 12, 1, 1, 0.5416667f, "" },    { 7, -12, 12, 0, 0, 0.5f, "dB" },
        { 8, 0, 1, 1, 0, 0, "" },                { 60, -12, 12, 1, 1, 0.5416667f, "" },
        { 63, 0, 1, 0, 0.5f, 0.5f, "" },         { 64, -60, 12, 0, 0.5f, 0.8402778f, "dB" },
        { 65, -60, 12, 0, 0.5f, 0.8402778f, "dB" }, { 66, -60, 12, 0, 0.5f, 0.8402778f, "" },
        { 67, 0, 1, 0, 0.5f, 0.5f, "" },         { 68, 0, 34, 1, 0, 0, "" },
        { 69, 0, 1, 0, 1, 1, "" },               { 70, 0, 1, 0, 0, 0, "" },
        { 71, 0, 5, 1, 0, 0, "" },               { 72, 0, 1, 1, 0, 0, "" },
        { 73, 0, 1, 1, 0, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto& parameter = byIndex (c.index);
        const auto& range = parameter.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start);
        EXPECT_FLOAT_EQ (range.end, c.end);
        EXPECT_FLOAT_EQ (range.interval, c.interval);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_NEAR (parameter.getDefaultValue(), c.normalisedDefault, 1.0e-6);
        // The processor's current value may come from a preset, so the layout's start value is
        // read from the bare host instead.
        EXPECT_NEAR (layoutOnly.parameter (c.index).getValue(), c.normalisedDefault, 1.0e-6);
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), c.defaultValue, 1.0e-5);
        EXPECT_EQ (parameter.getLabel(), juce::String (c.label));
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST_F (Fixture, ValueToTextForEveryVariant)
{
    struct TextCase { int index; float normalised; const char* text; };
    // Some indices show their value mirrored within the range, as start + end - value. Index 64 at
    // normalised 0 holds -60 and shows 12.00; index 65 at 1/6 holds -48 and shows 0.00. Distance
    // and precision likewise show 1 - value and 100 - value.
    const TextCase cases[] = {
        { 64, 0.0f, "12.00" },   { 64, 1.0f, "-60.00" }, { 65, 1.0f / 6.0f, "0.00" },
        { 5, 0.0f, "1.00" },     { 5, 1.0f, "0.00" },    { 59, 0.25f, "0.75" },
        { 2, 0.0f, "100.00" },   { 2, 1.0f, "0.00" },    { 56, 0.3f, "70.00" },
        { 0, 0.5f, "50.00" },    { 4, 0.0f, "-1.00" },   { 6, 0.5416667f, "1.00" },
        { 68, 12.0f / 34.0f, "12.00" }, { 66, 0.8402778f, "0.50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (byIndex (c.index).getText (c.normalised, 3), juce::String (c.text));
    }
}

TEST_F (Fixture, TextToValueForEveryVariant)
{
    struct ParseCase { int index; const char* text; float value; };
    // Parsing undoes the mirroring: "-6" on index 64 becomes -60 + 12 - (-6) = -42. Text with no
    // number reads as 0, giving -48 there, 1 for distance and 100 for precision. A trailing unit
    // is ignored.
    const ParseCase cases[] = {
        { 64, "-6", -42.0f },        { 64, "no number", -48.0f }, { 65, "12", -60.0f },
        { 5, "no number", 1.0f },    { 5, "0.25", 0.75f },
        { 2, "no number", 100.0f },  { 2, "30 %", 70.0f },
        { 0, "no number", 0.0f },    { 0, "42.5ms", 42.5f },
        { 7, "500", 12.0f },         { 7, "-500", -12.0f },       // clamped to the range
        { 6, "2.4", 2.0f },          { 6, "-7.6", -8.0f },        // stepped: whole semitones
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " " + c.text);
        auto& parameter = byIndex (c.index);
        const auto normalised = parameter.getValueForText (c.text);
        parameter.setValueNotifyingHost (normalised);
        // The value is read back through the parameter after setting, so any clamping and stepping
        // in the round trip counts.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), c.value, 1.0e-4);
    }

    // -42 on the range -60..12 lies at (-42 + 60) / 72 = 0.25.
    EXPECT_NEAR (byIndex (64).getValueForText ("-6"), 0.25f, 1.0e-6);
}

TEST (LinearRange, ConvertsWithItsOwnFunctionsAndClamps)
{
    const auto range = makeLinearRange (-60.0f, 12.0f);
    // 0.25 of the 72 units above -60 is -42.
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.25f), -42.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (-42.0f), 0.25f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (20.0f), 12.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (-70.0f), -60.0f);
    // Inside the range a value is kept as it is, since there is no step to snap to.
    EXPECT_FLOAT_EQ (range.snapToLegalValue (3.3f), 3.3f);
}

TEST (PersonParameters, EachMemberIsThatPersonsParameterOfItsKind)
{
    using namespace ParameterIndex;
    ParameterHost host;

    for (int person = 0; person < personCount; ++person)
    {
        SCOPED_TRACE (person);
        const auto parameters = PersonParameters::of (host.parameterList, person);
        const std::pair<const juce::RangedAudioParameter*, PersonOffset> members[] = {
            { &parameters.startDelay, startDelay },
            { &parameters.pitchRate, pitchRate },
            { &parameters.precision, precision },
            { &parameters.detune, detune },
            { &parameters.pan, pan },
            { &parameters.distance, distance },
            { &parameters.transpos, transpos },
            { &parameters.loudness, loudness },
            { &parameters.bypass, bypass },
        };
        static_assert (std::size (members) == personParameterCount);

        for (size_t k = 0; k < std::size (members); ++k)
        {
            const auto [member, offset] = members[k];
            // allNames is in person-major order: person 2, kind 4 is index 22, "Pan3".
            EXPECT_EQ (member->getName (64), allNames[(size_t) person * std::size (members) + k]);
            // Indexing by offset reaches the same object as the named member.
            EXPECT_EQ (&parameters[offset], member);
        }
    }
}
