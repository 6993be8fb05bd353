#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "parameters/ParameterLayout.h"

// One person's nine parameters, handed over as one value: the voice, the person's figure on the
// stage and the person's knob panel each take one of these rather than nine parameters.
struct PersonParameters
{
    juce::RangedAudioParameter& startDelay;
    juce::RangedAudioParameter& pitchRate;
    juce::RangedAudioParameter& precision;
    juce::RangedAudioParameter& detune;
    juce::RangedAudioParameter& pan;
    juce::RangedAudioParameter& distance;
    juce::RangedAudioParameter& transpos;
    juce::RangedAudioParameter& loudness;
    juce::RangedAudioParameter& bypass;

    // The parameters of person (0 to 6) in a list of all parameters in ParameterIndex order.
    static PersonParameters of (const std::vector<juce::RangedAudioParameter*>& list, int person);

    // The parameter at an offset, for code that walks the nine.
    juce::RangedAudioParameter& operator[] (ParameterIndex::PersonOffset offset) const;
};
