#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Measurements of rendered audio shared by the unit and host tests (header only, so it works with
// either JUCE build).
namespace BufferMeasures
{
    // RMS of all channels together over [from, to).
    inline double rms (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        double sum = 0.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = from; i < to; ++i)
                sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
        return std::sqrt (sum / (double) (buffer.getNumChannels() * (to - from)));
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }
}
