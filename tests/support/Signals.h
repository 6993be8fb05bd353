#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// The test signals the engine's tests and benchmarks feed through it, and the measures they take
// of what comes out.
namespace signals
{
    // Uniform noise between -0.25 and 0.25 on every channel, the same for the same seed.
    inline juce::AudioBuffer<float> noise (int channels, int numSamples, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (channels, numSamples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        return buffer;
    }

    // The same sine on every channel (two unless told), starting at phase 0.
    inline juce::AudioBuffer<float>
    sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.25f, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, v);
        }
        return buffer;
    }

    // A burst of noise followed by silence.
    inline juce::AudioBuffer<float> burst (int burstSamples, int totalSamples, int seed = 7)
    {
        juce::AudioBuffer<float> buffer (2, totalSamples);
        buffer.clear();
        const auto sound = noise (2, burstSamples, seed);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, sound, c, 0, burstSamples);
        return buffer;
    }

    // A sung note: its time in seconds and its pitch.
    struct Note
    {
        double start, end, hz;
    };

    // Notes sung into a silent stereo buffer, each with a soft attack and release, its octave a
    // little in, and a breath of noise; the right channel at rightShare of the left.
    inline juce::AudioBuffer<float> sung (std::initializer_list<Note> notes, double sampleRate, int totalSamples,
                                          double level, int breathSeed, float rightShare = 1.0f)
    {
        juce::AudioBuffer<float> signal (2, totalSamples);
        signal.clear();
        juce::Random breath (breathSeed);

        for (const auto& note : notes)
        {
            const auto first = (int) (note.start * sampleRate);
            const auto last = std::min (totalSamples, (int) (note.end * sampleRate));
            for (int i = first; i < last; ++i)
            {
                const auto t = (i - first) / sampleRate, left = (last - i) / sampleRate;
                const auto envelope = std::min ({ 1.0, t / 0.02, left / 0.05 });
                const auto voice = std::sin (juce::MathConstants<double>::twoPi * note.hz * t)
                                   + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * note.hz * t);
                const auto v = (float) (level * envelope * voice) + 0.01f * (breath.nextFloat() - 0.5f);
                signal.setSample (0, i, v);
                signal.setSample (1, i, rightShare * v);
            }
        }

        return signal;
    }

    // A stereo block of a sine that continues across calls.
    struct Sine
    {
        double frequency, sampleRate;
        float amplitude = 0.5f;
        juce::int64 position = 0;

        void fill (juce::AudioBuffer<float>& block)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) position++ / sampleRate);
                block.setSample (0, i, v);
                block.setSample (1, i, v);
            }
        }
    };

    inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

    // Frequency of the strongest spectral peak of the last 2^order samples, refined between bins.
    inline double peakFrequency (const std::vector<float>& x, double sampleRate, int order = 15)
    {
        const auto size = 1 << order;
        juce::dsp::FFT fft (order);
        std::vector<float> data ((size_t) size * 2, 0.0f);
        juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);
        std::copy (x.end() - size, x.end(), data.begin());
        window.multiplyWithWindowingTable (data.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (data.data());

        int best = 1;
        for (int k = 1; k < size / 2 - 1; ++k)
            if (data[(size_t) k] > data[(size_t) best])
                best = k;

        const auto a = std::log (data[(size_t) best - 1] + 1e-12), b = std::log (data[(size_t) best] + 1e-12),
                   c = std::log (data[(size_t) best + 1] + 1e-12);
        const auto offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return ((double) best + offset) * sampleRate / size;
    }
}
