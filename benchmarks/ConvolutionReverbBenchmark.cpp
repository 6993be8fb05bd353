// The reverb's costs: every block's convolution with a response loaded (audio thread) at the
// block lengths hosts send, under the maximum they announced or a far larger one, alone and two at
// once as during a change of room, eight and forty instances side by side, the memory a loaded
// response keeps, and the decode of each response (background work). Blocks of constant work
// beside them show what the machine itself does to a block.

#include <benchmark/benchmark.h>

#include "benchmarks/support/BlockTimes.h"
#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"
#include "tests/support/ReverbSettling.h"

#include "ImpulseResponseData.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace
{
    constexpr double hostSampleRate = 48000.0;
    constexpr int longestType = 34;
    constexpr int shortType = 10;
    // Long enough that every periodic cost of the longest response shows many times over.
    constexpr double secondsOfAudio = 20.0;
    constexpr int sideBySideBlockSize = 128;
    // Runs of the same blocks whose fastest time per block gives the steady figures.
    constexpr int steadyRuns = 5;

    double deadlineOf (int blockSize) { return blockSize / hostSampleRate; }

    // A reverb with its own Length and Decay (at their defaults), a response loaded and past the
    // crossfade to it, prepared for announcedBlockSize and sent blocks of blockSize.
    struct LoadedReverb
    {
        LoadedReverb (int type, int blockSizeToUse, int announcedBlockSize = 0) : blockSize (blockSizeToUse)
        {
            reverb.prepare ({ hostSampleRate, (juce::uint32) (announcedBlockSize > 0 ? announcedBlockSize : blockSize), 2 });
            reverb.requestImpulseResponse (type);
            loaded = waitForReverb (reverb, [this] { processSilence(); }, 60000) && reverb.isResponsePlaying();

            juce::Random random (type);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    noise.setSample (channel, i, random.nextFloat() - 0.5f);
        }

        void processSilence()
        {
            block.clear();
            reverb.serveRequests();
            reverb.process (juce::dsp::AudioBlock<float> (block));
        }

        // One block as block processing runs it.
        void processNoise()
        {
            block.makeCopyOf (noise, true);
            reverb.serveRequests();
            reverb.process (juce::dsp::AudioBlock<float> (block));
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        const int blockSize;
        juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 1.0f };
        juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.0f };
        ConvolutionReverb reverb { &length, &decay };
        juce::AudioBuffer<float> block { 2, blockSize }, noise { 2, blockSize };
        bool loaded = false;
    };

    // Times every block of 20 s of noise through reverbs loaded with the response of a type, all
    // of them in each block (two are a change of room: its crossfade runs both convolutions),
    // then the same blocks again for the steady figures.
    void reverbBlocks (benchmark::State& state, int type, int blockSize, int announcedBlockSize, int reverbsAtOnce)
    {
        std::vector<std::unique_ptr<LoadedReverb>> reverbs;
        for (int r = 0; r < reverbsAtOnce; ++r)
        {
            reverbs.push_back (std::make_unique<LoadedReverb> (type, blockSize, announcedBlockSize));
            if (! reverbs.back()->loaded)
            {
                state.SkipWithError ("the response did not load");
                return;
            }
        }

        const auto processNoise = [&]
        {
            for (auto& reverb : reverbs)
                reverb->processNoise();
        };

        std::vector<BlockTimes> runs (1, BlockTimes (state.max_iterations));
        for (auto _ : state)
            state.SetIterationTime (runs.front().time (processNoise));

        runs.front().report (state, deadlineOf (blockSize));
        state.counters["times_real_time"] = deadlineOf (blockSize) / runs.front().mean();
        juce::int64 late = 0;
        for (auto& reverb : reverbs)
            late += reverb->reverb.getLateTailSegments();
        state.counters["late_tail_segments"] = (double) late;

        // The same blocks again: a run ends where the reverb's cycles began.
        const auto blocks = runs.front().count();
        while ((int) runs.size() < steadyRuns)
            runs.push_back (BlockTimes::timeBlocks (blocks, processNoise));
        BlockTimes::fastestOfEach (runs).reportSteady (state, deadlineOf (blockSize), steadyRuns);
    }

    // Hosts send the blocks they announced, or smaller and varying ones under a large announced
    // maximum (a small device buffer, blocks split at automation points or loop ends).
    struct SentAndAnnounced { int sent, announced; };
    constexpr SentAndAnnounced blockSizes[] = { { 32, 32 }, { 64, 64 }, { 128, 128 }, { 256, 256 }, { 512, 512 },
                                                { 32, 4096 }, { 64, 4096 }, { 128, 4096 }, { 64, 8192 } };
    constexpr SentAndAnnounced crossfadeBlockSizes[] = { { 32, 4096 }, { 64, 64 }, { 64, 4096 }, { 64, 8192 }, { 128, 4096 }, { 512, 512 } };

    // "reverbBlocks/type<type>/<sent>/announced<announced>", and "crossfadeBlocks/..." for the
    // longest type, two reverbs at once.
    bool registerReverbBlocks()
    {
        const auto add = [] (const std::string& name, int type, SentAndAnnounced sizes, int reverbsAtOnce)
        {
            benchmark::RegisterBenchmark ((name + "/type" + std::to_string (type) + "/" + std::to_string (sizes.sent) + "/announced"
                                           + std::to_string (sizes.announced)).c_str(),
                                          reverbBlocks, type, sizes.sent, sizes.announced, reverbsAtOnce)
                ->Iterations ((benchmark::IterationCount) blocksInRun (secondsOfAudio, hostSampleRate, sizes.sent))
                ->UseManualTime()
                ->Unit (benchmark::kMicrosecond);
        };

        for (const auto type : { shortType, longestType })
            for (const auto sizes : blockSizes)
                add ("reverbBlocks", type, sizes, 1);
        for (const auto sizes : crossfadeBlockSizes)
            add ("crossfadeBlocks", longestType, sizes, 2);
        return true;
    }

    // For comparison, what the machine does to blocks whose work never changes (a fixed number of
    // multiply-adds, about as long as a reverb's block at 64 and at 512 samples): any worst block
    // above the mean here is the machine's, not the work's.
    // A fixed number of multiply-adds: repeats x 4096.
    void multiplyAdds (juce::int64 repeats)
    {
        static const std::vector<float> samples (4096, 1.0f);
        auto sum = 0.0f;
        for (juce::int64 r = 0; r < repeats; ++r)
            for (auto sample : samples)
                sum += sample * 1.0001f;
        benchmark::DoNotOptimize (sum);
    }

    void constantWork (benchmark::State& state)
    {
        const auto work = [repeats = state.range (0)] { multiplyAdds (repeats); };

        std::vector<BlockTimes> runs (1, BlockTimes (state.max_iterations));
        for (auto _ : state)
            state.SetIterationTime (runs.front().time (work));

        runs.front().report (state, deadlineOf (64));
        const auto blocks = runs.front().count();
        while ((int) runs.size() < steadyRuns)
            runs.push_back (BlockTimes::timeBlocks (blocks, work));
        BlockTimes::fastestOfEach (runs).reportSteady (state, deadlineOf (64), steadyRuns);
    }

    // Makes the calling thread a real-time one, as hosts make their audio threads, where the
    // system allows it (here, as root); returns whether it did.
    bool runInRealTime()
    {
        sched_param parameters {};
        parameters.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
        return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
    }

    // Blocks of instances on threads that each run a block of their instances every block's
    // duration, as a host's audio threads would, for 20 s; process (i) runs instance i's block.
    // Each instance's block is timed on its own. realTimeThreads: how many of the threads ran
    // in real time.
    template <typename Process>
    BlockTimes pacedSideBySide (int instances, int threadCount, Process&& process, int& realTimeThreads)
    {
        std::atomic<int> inRealTime { 0 };
        const auto deadline = deadlineOf (sideBySideBlockSize);
        const auto blocks = blocksInRun (secondsOfAudio, hostSampleRate, sideBySideBlockSize);
        std::vector<BlockTimes> perThread ((size_t) threadCount);
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();

        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back ([&, t]
            {
                if (runInRealTime())
                    ++inRealTime;

                auto& times = perThread[(size_t) t];
                for (juce::int64 b = 0; b < blocks; ++b)
                {
                    for (auto i = t; i < instances; i += threadCount)
                        times.time ([&] { process (i); });
                    std::this_thread::sleep_until (start + std::chrono::duration<double> ((double) (b + 1) * deadline));
                }
            });

        for (auto& thread : threads)
            thread.join();

        BlockTimes all;
        for (const auto& times : perThread)
            all.addAll (times);
        realTimeThreads = inRealTime.load();
        return all;
    }

    // Instances with the longest response side by side: eight on eight threads, and forty on
    // eight (five tracks per thread), where the process's tail threads serve forty at once.
    void instancesSideBySide (benchmark::State& state)
    {
        const auto instances = (int) state.range (0);

        std::vector<std::unique_ptr<LoadedReverb>> reverbs;
        for (int i = 0; i < instances; ++i)
        {
            reverbs.push_back (std::make_unique<LoadedReverb> (longestType, sideBySideBlockSize));
            if (! reverbs.back()->loaded)
            {
                state.SkipWithError ("a response did not load");
                return;
            }
        }

        juce::int64 lateBefore = 0;
        for (const auto& reverb : reverbs)
            lateBefore += reverb->reverb.getLateTailSegments();

        BlockTimes times;
        auto realTimeThreads = 0;
        for (auto _ : state)
        {
            times = pacedSideBySide (instances, (int) state.range (1), [&] (int i) { reverbs[(size_t) i]->processNoise(); }, realTimeThreads);
            state.SetIterationTime (times.mean());
        }

        times.report (state, deadlineOf (sideBySideBlockSize));
        state.counters["real_time_threads"] = realTimeThreads;

        juce::int64 late = -lateBefore;
        for (const auto& reverb : reverbs)
            late += reverb->reverb.getLateTailSegments();
        state.counters["late_tail_segments"] = (double) late;
    }

    // For comparison, the same with a constant block about as long as a reverb's at 128 samples:
    // what the machine alone does to blocks on eight threads at once.
    void constantWorkSideBySide (benchmark::State& state)
    {
        BlockTimes times;
        auto realTimeThreads = 0;
        for (auto _ : state)
        {
            times = pacedSideBySide ((int) state.range (0), (int) state.range (1), [] (int) { multiplyAdds (6); }, realTimeThreads);
            state.SetIterationTime (times.mean());
        }

        times.report (state, deadlineOf (sideBySideBlockSize));
        state.counters["real_time_threads"] = realTimeThreads;
    }

    juce::int64 residentBytes (const std::string& field = "VmRSS:")
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::stoll (line.substr (field.size())) * 1024;
        return 0;
    }

    // The resident memory that instances with the longest response loaded add to the process,
    // prepared for blocks of a given length.
    void residentMemory (benchmark::State& state)
    {
        const auto instances = (int) state.range (0);
        const auto blockSize = (int) state.range (1);

        for (auto _ : state)
        {
            const auto before = residentBytes();
            const auto anonBefore = residentBytes ("RssAnon:");
            std::vector<std::unique_ptr<LoadedReverb>> reverbs;
            for (int i = 0; i < instances; ++i)
                reverbs.push_back (std::make_unique<LoadedReverb> (longestType, blockSize));

            // A few seconds of noise, so that every buffer the convolution writes is resident.
            for (int b = 0; b < blocksInRun (secondsOfAudio, hostSampleRate, blockSize) / 4; ++b)
                for (auto& reverb : reverbs)
                    reverb->processNoise();

            const auto added = residentBytes() - before;
            // Of which anonymous memory: what the instances allocated, not the program's own pages
            // (code, the embedded compressed responses) read on first use.
            state.counters["anonymous_mb"] = (double) (residentBytes ("RssAnon:") - anonBefore) / (1024.0 * 1024.0);
            state.counters["added_mb"] = (double) added / (1024.0 * 1024.0);
            state.counters["per_instance_mb"] = (double) added / (1024.0 * 1024.0) / instances;
        }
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

    [[maybe_unused]] const bool registered = registerReverbBlocks();
}

BENCHMARK (constantWork)->Arg (4)->Arg (30)->Iterations (blocksInRun (secondsOfAudio, hostSampleRate, 64))->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (instancesSideBySide)->Args ({ 8, 8 })->Args ({ 40, 8 })->Iterations (1)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (constantWorkSideBySide)->Args ({ 8, 8 })->Args ({ 40, 8 })->Iterations (1)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (residentMemory)->Args ({ 1, 512 })->Args ({ 8, 512 })->Args ({ 8, 64 })->Args ({ 8, 4096 })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (decodeOfEachResponse)->DenseRange (1, ConvolutionReverb::numImpulseResponses)->Unit (benchmark::kMillisecond);
