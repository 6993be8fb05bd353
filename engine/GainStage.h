#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BlockSmoothedValue.h"

// The input or output gain: a level parameter (+12 dB at normalised 0 down to -60 dB at 1)
// applied to the first channels of a block, gliding to each new setting over 100 ms.
class GainStage
{
public:
    explicit GainStage (juce::RangedAudioParameter& levelParameter)
        : parameter (levelParameter)
    {
    }

    // Sets the gain to the parameter at once.
    void prepare (double sampleRate);
    void process (juce::AudioBuffer<float>& buffer, int numChannels);

    // The linear gain of a normalised level; silence at the bottom of the range.
    float gainFor (float normalised) const;

private:
    juce::RangedAudioParameter& parameter;
    BlockSmoothedValue level;
};
