#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ParameterLayout.h"
#include "engine/PersonVoice.h"
#include "tests/support/ParameterHost.h"

// A person voice on the host's parameters, as the processor builds one.
inline std::unique_ptr<PersonVoice> makeVoice (ParameterHost& host, int person)
{
    using namespace ParameterIndex;
    return std::make_unique<PersonVoice> (host.parameter (person, pitchRate), host.parameter (person, precision),
                                          host.parameter (person, detune), host.parameter (person, distance),
                                          host.parameter (person, pan), host.parameter (person, transpos),
                                          host.parameter (person, startDelay), host.parameter (person, loudness),
                                          host.parameter (person, bypass), host.parameters);
}

namespace signals
{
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

    // Runs the voice over seconds of the source and returns channel 0 and 1 of its output.
    template <typename Source>
    std::vector<std::vector<float>> run (PersonVoice& voice, Source& source, int blockSize, double seconds)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        std::vector<std::vector<float>> result (2);
        const auto blocks = (int) std::ceil (seconds * source.sampleRate / blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            source.fill (block);
            voice.process (block);

            for (int c = 0; c < 2; ++c)
                result[(size_t) c].insert (result[(size_t) c].end(), voice.getOutput().getReadPointer (c),
                                           voice.getOutput().getReadPointer (c) + blockSize);
        }

        return result;
    }

    inline double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (to - from));
    }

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
