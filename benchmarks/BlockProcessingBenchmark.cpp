// The whole block at 48 kHz in stereo, with all seven persons singing and modulated and a reverb
// response playing, against the block's deadline (its own duration): the steady state at 64 to 512
// samples with no reverb, a short and the longest response (mean, 99.9th percentile, worst block,
// blocks over half the deadline, and the same for each block's fastest of five runs), the block in which all seven persons fade into bypass at once, and
// the blocks that follow a switch to the longest response. Then the seven voices alone, one after
// another as block processing runs them, and side by side on seven threads for comparison.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "benchmarks/support/BlockTimes.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/CountingSemaphore.h"
#include "platform/MidiInputDevices.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ReverbSettling.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
    using namespace ParameterIndex;
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr int kLongestType = 34;
    constexpr int kShortType = 10;

    // Longer than loading the longest response takes.
    constexpr double kSettleSeconds = 5.0;
    // Runs of the same blocks whose fastest time per block gives the steady figures.
    constexpr int kSteadyRuns = 5;

    double blockSeconds (int blockSize) { return blockSize / kRate; }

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

    // CPU time spent by the whole process (every thread) and by the calling thread alone over the
    // timed blocks, per second of audio: work handed to other threads shows as the difference.
    struct CpuClock
    {
        static double secondsOf (int who)
        {
            rusage usage {};
            getrusage (who, &usage);
            const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
            return seconds (usage.ru_utime) + seconds (usage.ru_stime);
        }

        void start()
        {
            processStart = secondsOf (RUSAGE_SELF);
            threadStart = secondsOf (RUSAGE_THREAD);
        }

        void stop (benchmark::State& state, double audioSeconds) const
        {
            if (! (audioSeconds > 0.0))
                return;

            state.counters["process_cpu_per_audio_s"] = (secondsOf (RUSAGE_SELF) - processStart) / audioSeconds;
            state.counters["thread_cpu_per_audio_s"] = (secondsOf (RUSAGE_THREAD) - threadStart) / audioSeconds;
        }

        double processStart = 0.0, threadStart = 0.0;
    };

    // One instance with every stage at work, prepared at 48 kHz for blocks of blockSize.
    struct BusyProcessor
    {
        explicit BusyProcessor (int blockSizeToUse, bool prepare = true) : blockSize (blockSizeToUse)
        {
            MidiInputDevices::setQuery ([] { return 0; });

            for (int p = 0; p < personCount; ++p)
                for (const auto& setting : personSettings)
                    setUnits (PersonParameters::of (list, p)[setting.offset], setting.value (p));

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

            // Its blocks come back to back, but stand for real-time playback.
            processor.setRenderPaceJudged (false);
            processor.setRateAndBufferSizeDetails (kRate, blockSize);
            if (prepare)
                processor.prepareToPlay (kRate, blockSize);
        }

        ~BusyProcessor() { MidiInputDevices::setQuery ({}); }

        static void setUnits (juce::RangedAudioParameter& parameter, float value)
        {
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }

        void setUnits (int index, float value) { setUnits (*list[(size_t) index], value); }

        void processNoise()
        {
            block.makeCopyOf (input, true);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        // Settles, or tells the benchmark why it cannot run.
        bool settleFor (benchmark::State& state)
        {
            if (settle())
                return true;

            state.SkipWithError ("the response did not load");
            return false;
        }

        // Noise until the reverb plays its response (if one is chosen) and has crossfaded to it,
        // and the shifters have filled; false if the response never arrived. Each settled processor has taken the
        // same number of blocks since it was prepared (unless loading took longer than that), so
        // its shifters are where any other's are and a run of blocks repeats another's work.
        bool settle()
        {
            const auto settled = waitForReverb (processor.getReverb(), [this] { processNoise(); ++blocksProcessed; }, 60000);

            for (int b = 0; b < 40 * kBlock / blockSize || blocksProcessed < settledAfterBlocks(); ++b, ++blocksProcessed)
                processNoise();

            const auto& reverb = processor.getReverb();
            return settled && (reverb.getRequestedType() == 0 || reverb.isResponsePlaying());
        }

        juce::int64 settledAfterBlocks() const { return (juce::int64) (kSettleSeconds * kRate) / blockSize; }

        void report (benchmark::State& state, const BlockTimes& clock) const
        {
            const auto deadline = blockSeconds (blockSize);
            state.counters["worst_block_us"] = clock.worst() * 1.0e6;
            state.counters["deadline_us"] = deadline * 1.0e6;
            state.counters["worst_share"] = clock.worst() / deadline;
        }

        const int blockSize;
        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
        juce::AudioBuffer<float> input = signals::noise (2, blockSize), block { 2, blockSize };
        juce::MidiBuffer midi;
        juce::int64 blocksProcessed = 0;
    };

    // 20 s of audio: every periodic cost shows many times over.
    constexpr double kSteadySeconds = 20.0;

    // Every block with everything at work and a response of the given type playing (type 0: no
    // reverb, the persons alone): how much faster than real time it runs, how its slowest blocks compare with the deadline, and the CPU
    // time it costs the process and the host's thread.
    void steadyState (benchmark::State& state, int type, int blockSize)
    {
        std::vector<BlockTimes> runs;

        // The first run is the benchmark's; the others repeat its blocks on fresh processors.
        while ((int) runs.size() < kSteadyRuns)
        {
            BusyProcessor busy (blockSize);
            busy.setUnits (reverbType, (float) type);
            if (! busy.settleFor (state))
                return;

            BlockTimes times (state.max_iterations);
            if (runs.empty())
            {
                CpuClock cpu;
                cpu.start();
                for (auto _ : state)
                    state.SetIterationTime (times.time ([&] { busy.processNoise(); }));

                cpu.stop (state, (double) times.count() * blockSeconds (blockSize));
                times.report (state, blockSeconds (blockSize));
                state.counters["realtime_factor"] = times.total() > 0.0 ? (double) times.count() * blockSeconds (blockSize) / times.total() : 0.0;
            }
            else
            {
                times = BlockTimes::timeBlocks (runs.front().count(), [&] { busy.processNoise(); });
            }

            runs.push_back (std::move (times));
        }

        BlockTimes::fastestOfEach (runs).reportSteady (state, blockSeconds (blockSize), kSteadyRuns);
    }

    [[maybe_unused]] const bool steadyStatesRegistered =
        registerPerTypeAndBlockSize ("steadyState", steadyState, { 0, kShortType, kLongestType }, kSteadySeconds, kRate);

    void setAllBypasses (BusyProcessor& busy, float value)
    {
        for (int p = 0; p < personCount; ++p)
            PersonParameters::of (busy.list, p).bypass.setValueNotifyingHost (value);
    }

    // The block in which all seven persons fade into bypass at once (as when every MIDI note is
    // released); untimed blocks bring them back in between.
    void allPersonsIntoBypass (benchmark::State& state)
    {
        BusyProcessor busy ((int) state.range (0));
        if (! busy.settleFor (state))
            return;

        BlockTimes clock;
        for (auto _ : state)
        {
            setAllBypasses (busy, 1.0f);
            state.SetIterationTime (clock.time ([&] { busy.processNoise(); }));

            state.PauseTiming();
            setAllBypasses (busy, 0.0f);
            for (int b = 0; b < 4; ++b)
                busy.processNoise();
            state.ResumeTiming();
        }

        busy.report (state, clock);
    }

    // The blocks from a switch to the longest response until it plays: the slowest of them is the
    // cost of selecting it. Untimed, a switch back to a short response follows.
    void selectingTheLongestResponse (benchmark::State& state)
    {
        BusyProcessor busy ((int) state.range (0));
        busy.setUnits (reverbType, (float) kShortType);
        if (! busy.settleFor (state))
            return;

        BlockTimes clock;
        for (auto _ : state)
        {
            busy.setUnits (reverbType, (float) kLongestType);

            auto worst = 0.0;
            const auto& reverb = busy.processor.getReverb();
            MessagePump::runUntil ([&]
            {
                worst = std::max (worst, clock.time ([&] { busy.processNoise(); }));
                return ! reverb.hasWorkInFlight();
            }, 60000);
            state.SetIterationTime (worst);

            state.PauseTiming();
            busy.setUnits (reverbType, (float) kShortType);
            busy.settle();
            state.ResumeTiming();
        }

        busy.report (state, clock);
    }

    // prepareToPlay with the longest response chosen, which builds its room before it returns:
    // 0 a new instance's first preparation (decoding and partitioning the response unless another
    // instance holds it), 1 the same instance prepared again after a release (a VST2 resumed, an
    // instance reactivated after an export), 2 prepared again for another block size.
    void preparing (benchmark::State& state)
    {
        const auto kind = (int) state.range (0);
        BlockTimes clock;

        for (auto _ : state)
        {
            state.PauseTiming();
            // The instance before this one is gone, and with it everything it held.
            auto busy = std::make_unique<BusyProcessor> (kBlock, kind != 0);
            busy->processor.releaseResources();
            const auto blockSize = kind == 2 ? kBlock / 4 : kBlock;
            state.ResumeTiming();

            state.SetIterationTime (clock.time ([&] { busy->processor.prepareToPlay (kRate, blockSize); }));

            state.PauseTiming();
            if (! busy->processor.getReverb().isResponsePlaying())
                state.SkipWithError ("the room was not in place after preparing");
            busy.reset();
            state.ResumeTiming();
        }

        state.SetLabel (kind == 0 ? "first preparation" : kind == 1 ? "again after a release" : "again, another block size");
        state.counters["worst_ms"] = clock.worst() * 1.0e3;
    }

    // Runs one job per thread of its own side by side and waits until all are done: the hand-over
    // a thread pool makes for each block.
    class SideBySide
    {
    public:
        explicit SideBySide (std::vector<std::function<void()>> jobsToRun) : jobs (std::move (jobsToRun))
        {
            for (size_t i = 0; i < jobs.size(); ++i)
            {
                starts.push_back (std::make_unique<CountingSemaphore>());
                threads.emplace_back ([this, i]
                {
                    for (;;)
                    {
                        starts[i]->wait();
                        if (stopping)
                            return;
                        jobs[i]();
                        done.post();
                    }
                });
            }
        }

        ~SideBySide()
        {
            stopping = true;
            for (auto& start : starts)
                start->post();
            for (auto& thread : threads)
                thread.join();
        }

        void run()
        {
            for (auto& start : starts)
                start->post();
            for (size_t i = 0; i < jobs.size(); ++i)
                done.wait();
        }

    private:
        std::vector<std::function<void()>> jobs;
        std::vector<std::unique_ptr<CountingSemaphore>> starts;
        CountingSemaphore done;
        std::atomic<bool> stopping { false };
        std::vector<std::thread> threads;
    };

    // The seven voices on one block: 0 one after another on this thread, as block processing runs
    // them; 1 side by side on seven threads, for comparison.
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

        std::unique_ptr<SideBySide> sideBySide;
        if (parallel)
        {
            std::vector<std::function<void()>> voiceJobs;
            for (auto& voice : voices)
                voiceJobs.push_back ([&input, &voice] { voice->process (input); });
            sideBySide = std::make_unique<SideBySide> (std::move (voiceJobs));
        }

        const auto runVoices = [&]
        {
            if (sideBySide != nullptr)
                sideBySide->run();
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

        BlockTimes clock;
        for (auto _ : state)
        {
            clock.time (runVoices);
            benchmark::DoNotOptimize (voices.front()->getOutput().getReadPointer (0));
        }

        state.SetLabel (parallel ? "side by side" : "one after another");
        state.counters["realtime_factor"] = clock.total() > 0.0 ? (double) clock.count() * blockSeconds (kBlock) / clock.total() : 0.0;
        state.counters["worst_block_us"] = clock.worst() * 1.0e6;
    }
}

BENCHMARK (allPersonsIntoBypass)->Arg (256)->Arg (512)->Iterations (200)->Unit (benchmark::kMicrosecond)->UseManualTime();
BENCHMARK (selectingTheLongestResponse)->Arg (256)->Arg (512)->Iterations (5)->Unit (benchmark::kMicrosecond)->UseManualTime();
BENCHMARK (preparing)->Arg (0)->Arg (1)->Arg (2)->Iterations (5)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (sevenVoices)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->UseRealTime();
