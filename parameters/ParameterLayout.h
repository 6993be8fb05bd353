#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 74 automatable parameters: their indices, names, IDs, ranges, defaults, texts and the
// order in which the host sees them. Everything that addresses a parameter goes through here.
namespace ParameterIndex
{
    // Offsets within a person's nine parameters; person p owns 9p + offset.
    enum PersonOffset
    {
        startDelay = 0,
        pitchRate,
        precision,
        detune,
        pan,
        distance,
        transpos,
        loudness,
        bypass,
        personParameterCount
    };

    constexpr int personCount = 7;

    enum Global
    {
        dryWet = personCount * personParameterCount, // 63
        inputGain,
        outputGain,
        dryWetBypass,
        reverbAmbient,
        reverbType,
        reverbLength,
        reverbDecay,
        changeColour,
        midi,
        hightpass,
        count // 74
    };

    constexpr int forPerson (int person, PersonOffset offset) noexcept
    {
        return person * personParameterCount + offset;
    }
}

// The display name of a parameter index; "Unknown" outside 0 to 73.
juce::String parameterNameForIndex (int index);

// A parameter's ID: its name in lower case with every blank removed.
juce::String parameterIdForIndex (int index);

// Parameter indices in the order they are added to the layout, which is the host's order.
const std::array<int, ParameterIndex::count>& hostParameterOrder();

juce::NormalisableRange<float> makeLinearRange (float start, float end);

void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        int index,
                        juce::NormalisableRange<float> range,
                        float defaultValue,
                        const juce::String& label);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
