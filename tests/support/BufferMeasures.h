#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Measurements of rendered audio shared by the unit and host tests (header only, so it works with
// either JUCE build).
namespace BufferMeasures
{
    // RMS of samples[from, to).
    inline double rms (const float* samples, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to; ++i)
            sum += (double) samples[i] * samples[i];
        return std::sqrt (sum / (double) (to - from));
    }

    // RMS of all channels together over [from, to).
    inline double rms (const juce::AudioBuffer<float>& buffer, int from, int to)
    {
        double meanSquares = 0.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto channelRms = rms (buffer.getReadPointer (c), (size_t) from, (size_t) to);
            meanSquares += channelRms * channelRms;
        }
        return std::sqrt (meanSquares / (double) buffer.getNumChannels());
    }

    // Amplitude of the component at hz in samples[from, from + length), through a Hann window.
    inline double toneAmplitude (const float* samples, size_t from, size_t length, double hz, double rate)
    {
        double re = 0.0, im = 0.0, weights = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) length);
            const auto phase = juce::MathConstants<double>::twoPi * hz * (double) i / rate;
            re += w * samples[from + i] * std::cos (phase);
            im += w * samples[from + i] * std::sin (phase);
            weights += w;
        }
        return 2.0 * std::sqrt (re * re + im * im) / weights;
    }

    // The largest difference between two buffers of a's size, sample by sample.
    inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return largest;
    }

    // Whether the first channels of two buffers hold the same bits over a's length.
    inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
    {
        for (int c = 0; c < channels; ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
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
