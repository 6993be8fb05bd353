#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A value that moves to its target in a straight line over a fixed time, one step per block: the
// whole block uses one value. The caller hands the target over at the start of each block.
class BlockSmoothedValue
{
public:
    void reset (double sampleRate, double rampSeconds, float value)
    {
        smoother.reset ((int) std::floor (sampleRate * rampSeconds));
        smoother.setCurrentAndTargetValue (value);
    }

    // A step towards target, then a skip over the rest of the block.
    float next (float target, int numSamples)
    {
        smoother.setTargetValue (target);
        const auto value = smoother.getNextValue();
        smoother.skip (numSamples);
        return value;
    }

private:
    juce::LinearSmoothedValue<float> smoother;
};
