#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

// The embedded impulse responses as the reverb's convolution should end up holding them, worked
// out independently of the reverb, for tests that compare what it plays against them.
namespace ReverbResponses
{
    inline juce::AudioBuffer<float> decodeEmbedded (int type)
    {
        const auto& stream = ImpulseResponseData::getResources()[type - 1];
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioBuffer<float> samples;
        readFlacFromMemory (reader, stream.data, (size_t) stream.size, samples);
        return samples;
    }

    // What JUCE's loader makes of a response: leading and trailing samples below -80 dB on
    // every channel cut away, then scaled so the loudest channel has an energy of 1/64.
    inline juce::AudioBuffer<float> asJuceLoadsIt (const juce::AudioBuffer<float>& response)
    {
        const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
        auto begin = response.getNumSamples(), end = 0;

        for (int channel = 0; channel < response.getNumChannels(); ++channel)
            for (int i = 0; i < response.getNumSamples(); ++i)
                if (std::abs (response.getSample (channel, i)) >= threshold)
                {
                    begin = std::min (begin, i);
                    end = std::max (end, i + 1);
                }

        juce::AudioBuffer<float> loaded (response.getNumChannels(), end - begin);
        double loudest = 0.0;
        for (int channel = 0; channel < response.getNumChannels(); ++channel)
        {
            loaded.copyFrom (channel, 0, response, channel, begin, end - begin);
            double energy = 0.0;
            for (int i = 0; i < loaded.getNumSamples(); ++i)
                energy += (double) loaded.getSample (channel, i) * loaded.getSample (channel, i);
            loudest = std::max (loudest, energy);
        }

        loaded.applyGain ((float) (0.125 / std::sqrt (loudest)));
        return loaded;
    }

    // The embedded response of a type, shortened and faded, as the convolution should hold it.
    inline juce::AudioBuffer<float> expectedLoad (int type, float length, float decay)
    {
        const auto full = decodeEmbedded (type);
        const auto size = ConvolutionReverb::computeTrimSize (full.getNumSamples(), length, decay);
        juce::AudioBuffer<float> faded (2, size.length);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size.length; ++i)
            {
                const auto j = i - (size.length - size.fade);
                const auto gain = j < 0 ? 1.0f : 1.0f - (float) j / (float) size.fade;
                faded.setSample (channel, i, full.getSample (channel, i) * gain);
            }

        return asJuceLoadsIt (faded);
    }
}
