// The reverb's costs: the convolution of a block with the longest response loaded (audio
// thread), and the decode of each response (the reverb's worker).

#include <benchmark/benchmark.h>

#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"
#include "tests/support/ReverbSettling.h"

#include "ImpulseResponseData.h"

namespace
{
    constexpr double hostSampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int longestType = 34;

    void convolutionWithTheLongestResponse (benchmark::State& state)
    {
        juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 1.0f };
        juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.0f };
        ConvolutionReverb reverb (&length, &decay);
        reverb.prepare ({ hostSampleRate, (juce::uint32) blockSize, 2 });

        // Selection, then the rebuild the Length announcement asks for.
        reverb.requestImpulseResponse (longestType);
        juce::AudioBuffer<float> block (2, blockSize);
        const auto loaded = waitForReverb (reverb, [&]
        {
            block.clear();
            reverb.serveRequests();
            reverb.process (juce::dsp::AudioBlock<float> (block));
        }, 60000);

        if (! loaded || ! reverb.isResponsePlaying())
        {
            state.SkipWithError ("the response did not load");
            return;
        }

        juce::AudioBuffer<float> noise (2, blockSize);
        juce::Random random (1);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (channel, i, random.nextFloat() - 0.5f);

        // Past the switch-over crossfade, so only the new engine runs.
        for (int i = 0; i < 16; ++i)
        {
            block.makeCopyOf (noise, true);
            reverb.process (juce::dsp::AudioBlock<float> (block));
        }

        for (auto _ : state)
        {
            block.makeCopyOf (noise, true);
            reverb.process (juce::dsp::AudioBlock<float> (block));
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        state.counters["times_real_time"] = benchmark::Counter ((double) state.iterations() * blockSize / hostSampleRate,
                                                                benchmark::Counter::kIsRate);
    }

    void decodeOfEachResponse (benchmark::State& state)
    {
        const auto type = (int) state.range (0);
        const auto& stream = ImpulseResponseData::getResources()[type - 1];
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioBuffer<float> destination;

        for (auto _ : state)
        {
            readFlacFromMemory (reader, stream.data, (size_t) stream.size, destination);
            benchmark::DoNotOptimize (destination.getReadPointer (0));
        }

        state.counters["samples"] = destination.getNumSamples();
    }
}

BENCHMARK (convolutionWithTheLongestResponse)->Unit (benchmark::kMicrosecond);
BENCHMARK (decodeOfEachResponse)->DenseRange (1, ConvolutionReverb::numImpulseResponses)->Unit (benchmark::kMillisecond);
