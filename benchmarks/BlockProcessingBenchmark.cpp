// The whole block at 48 kHz in stereo 512-sample blocks, with all seven persons singing and
// modulated and the longest reverb response playing: how much faster than real time it runs and
// how close its slowest block comes to the block's own duration. Then the seven voices alone,
// one after another and side by side, for the speed-up the parallel run brings.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/engine/EngineTestSupport.h"

#include <algorithm>
#include <chrono>
#include <execution>

namespace
{
    using namespace ParameterIndex;
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr int kLongestType = 34;
    constexpr double kBlockSeconds = kBlock / kRate;

    // Person p's settings in its own units: every stage at work.
    struct PersonSetting
    {
        PersonOffset offset;
        float (*value) (int person);
    };

    const PersonSetting personSettings[] = {
        { transpos, [] (int p) { return (float) (p % 2 == 0 ? 7 - p : p - 12); } },
        { startDelay, [] (int p) { return 10.0f * (float) p; } },
        { pitchRate, [] (int) { return 10.0f; } },
        { precision, [] (int) { return 60.0f; } },
        { detune, [] (int) { return 50.0f; } },
        { distance, [] (int) { return 0.3f; } },
        { pan, [] (int p) { return -0.6f + 0.2f * (float) p; } },
        { loudness, [] (int) { return 3.0f; } },
        { bypass, [] (int) { return 0.0f; } },
    };

    // Wall-clock time of each timed block, since the voices' work spreads over several threads
    // and one thread's CPU time would miss most of it.
    struct WallClock
    {
        template <typename Work>
        void time (Work&& work)
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            totalSeconds += seconds;
            worstSeconds = std::max (worstSeconds, seconds);
            ++blocks;
        }

        // Seconds of audio processed per second of processing.
        double realTimeFactor() const { return totalSeconds > 0.0 ? (double) blocks * kBlockSeconds / totalSeconds : 0.0; }

        double totalSeconds = 0.0, worstSeconds = 0.0;
        juce::int64 blocks = 0;
    };

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
    }

    void processBlockWithEverythingAtWork (benchmark::State& state)
    {
        MidiInputDevices::setQuery ([] { return 0; });
        SaldenoStudioTarnholmAudioProcessor processor;
        auto& list = *processor.getParameterList();
        const auto setUnits = [&list] (int index, float value)
        {
            list[(size_t) index]->setValueNotifyingHost (list[(size_t) index]->convertTo0to1 (value));
        };

        for (int p = 0; p < personCount; ++p)
            for (const auto& setting : personSettings)
                setUnits (forPerson (p, setting.offset), setting.value (p));

        list[dryWetBypass]->setValueNotifyingHost (0.0f);
        list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
        list[hightpass]->setValueNotifyingHost (1.0f);
        list[dryWet]->setValueNotifyingHost (0.5f);
        list[reverbAmbient]->setValueNotifyingHost (0.5f);
        list[reverbLength]->setValueNotifyingHost (1.0f);
        list[reverbDecay]->setValueNotifyingHost (0.0f);
        setUnits (reverbType, (float) kLongestType);
        setUnits (inputGain, 0.0f);
        setUnits (outputGain, 0.0f);

        processor.setRateAndBufferSizeDetails (kRate, kBlock);
        processor.prepareToPlay (kRate, kBlock);

        juce::AudioBuffer<float> input (2, kBlock), block (2, kBlock);
        juce::MidiBuffer midi;
        juce::Random random (1);
        fillNoise (input, random);

        // JUCE loads the response on its own thread; silence runs until it is in place.
        const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (processor.getReverb().getConvolution().getCurrentIRSize() <= 1 && juce::Time::getMillisecondCounter() < giveUp)
        {
            block.clear();
            processor.processBlock (block, midi);
            juce::Thread::sleep (1);
        }

        if (processor.getReverb().getConvolution().getCurrentIRSize() <= 1)
        {
            state.SkipWithError ("the response did not load");
            return;
        }

        // Past the crossfade to the new response and the shifters' first fill.
        for (int b = 0; b < 40; ++b)
        {
            block.makeCopyOf (input, true);
            processor.processBlock (block, midi);
        }

        WallClock clock;
        for (auto _ : state)
        {
            block.makeCopyOf (input, true);
            clock.time ([&] { processor.processBlock (block, midi); });
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        const auto worstSeconds = clock.worstSeconds;
        state.counters["realtime_factor"] = clock.realTimeFactor();
        state.counters["worst_block_us"] = worstSeconds * 1.0e6;
        state.counters["block_duration_us"] = kBlockSeconds * 1.0e6;
        state.counters["worst_block_share"] = worstSeconds / kBlockSeconds;
        state.counters["response_samples"] = processor.getReverb().getConvolution().getCurrentIRSize();
        MidiInputDevices::setQuery ({});
    }

    // The seven voices on one block: 0 one after another on this thread, 1 through the standard
    // library's parallel for-each as block processing runs them.
    void sevenVoices (benchmark::State& state)
    {
        const bool parallel = state.range (0) != 0;
        ParameterHost host;
        std::vector<std::unique_ptr<PersonVoice>> voices;

        for (int p = 0; p < personCount; ++p)
        {
            for (const auto& setting : personSettings)
                host.set (p, setting.offset, setting.value (p));

            voices.push_back (makeVoice (host, p));
            voices.back()->prepareSampleRate (kRate);
            voices.back()->prepareBlockSize (kBlock);
        }

        juce::AudioBuffer<float> input (2, kBlock);
        signals::Sine sine { 220.0, kRate };
        const auto runVoices = [&]
        {
            if (parallel)
                std::for_each (std::execution::par, voices.begin(), voices.end(),
                               [&input] (const std::unique_ptr<PersonVoice>& voice) { voice->process (input); });
            else
                for (auto& voice : voices)
                    voice->process (input);
        };

        // Past the shifters' first fill, so every block does the full work.
        for (int b = 0; b < 20; ++b)
        {
            sine.fill (input);
            runVoices();
        }

        WallClock clock;
        for (auto _ : state)
        {
            clock.time (runVoices);
            benchmark::DoNotOptimize (voices.front()->getOutput().getReadPointer (0));
        }

        state.SetLabel (parallel ? "side by side" : "one after another");
        state.counters["realtime_factor"] = clock.realTimeFactor();
        state.counters["worst_block_us"] = clock.worstSeconds * 1.0e6;
    }
}

BENCHMARK (processBlockWithEverythingAtWork)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (sevenVoices)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime();
