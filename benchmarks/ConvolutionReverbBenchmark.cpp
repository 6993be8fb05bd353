// The reverb's costs on the audio thread: the convolution of a block with the longest response
// loaded, and the decode of each response, which runs inside the block that selects a type.

#include <benchmark/benchmark.h>

#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"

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

        // Selection, then the rebuild the Length announcement asks for (at once on this thread).
        reverb.requestImpulseResponse (longestType);
        reverb.serveRequests();
        reverb.serveRequests();

        juce::AudioBuffer<float> block (2, blockSize);
        const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (reverb.getConvolution().getCurrentIRSize() <= 1 && juce::Time::getMillisecondCounter() < giveUp)
        {
            block.clear();
            reverb.process (juce::dsp::AudioBlock<float> (block));
            juce::Thread::sleep (1);
        }

        if (reverb.getConvolution().getCurrentIRSize() <= 1)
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

        state.counters["loaded_samples"] = reverb.getConvolution().getCurrentIRSize();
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
