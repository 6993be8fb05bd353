// The ways hosts play (tests/support/HostTimeline.h) through the whole processor at the pace of
// the wall clock: each block is processed when the host would call it (when it may, or when the
// block before is done), with the host's play head and offline flag, all seven persons singing
// into the longest room, the room changed (between two long rooms) at the timeline's times and
// right after every start and relocation, and the reverb's first tail thread held at its times
// (for as long as the timeline says, whatever the blocks do meanwhile).
// The host's device starts when its preparation is done and when it starts to play, and a block
// finished after its audio was due delays the device's stream by as much (it played silence
// meanwhile), as a host's does.
// Timelines of a minute or more are played in simulated time (the processor's block clock says
// when each block arrives), with the global bypass engaged but for their first and last seconds,
// and give only the judgements.
//
// Per timeline: blocks, blocks judged ahead of real time ("complete") and offline, the slowest
// block (ms), blocks finished after their audio was due at the host's device, calls in real-time
// blocks that wait, allocate or lock (this program counts them), tail segments left out in all and
// in blocks judged ahead or offline, and for an unannounced render the audio it had rendered when
// first judged ahead and the speed it ran at.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/BlockCallCounter.h"
#include "tests/support/HostTimeline.h"
#include "tests/support/TimelineInstance.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
    using namespace ParameterIndex;
    using Clock = std::chrono::steady_clock;

    constexpr int kRoomType = 34;
    // Each room change goes to a length not heard before, so that the room is built anew (decoded
    // and partitioned), as a change between two long rooms is.
    constexpr float kFirstRoomLength = 1.0f;
    constexpr float kRoomLengthStep = 0.02f;
    // A room change this long after every start or relocation, in the burst that refills the host.
    constexpr double kRoomChangeAfterStart = 0.01;
    // Timelines at least this long are played in simulated time.
    constexpr double kLongestAtWallClockPace = 60.0;
    // In simulated time, the host's plug-ins process this many times as fast as real time, and
    // the engine runs only this long at either end.
    constexpr double kSimulatedProcessingSpeed = 40.0;
    constexpr double kSimulatedEngineSeconds = 5.0;

    struct Figures
    {
        int blocks = 0, judgedAhead = 0, offline = 0, late = 0, realTimeCalls = 0;
        double slowestMs = 0.0;
        double judgedAfterAudio = -1.0;
        double renderSpeed = 0.0;
        juce::int64 leftOut = 0, leftOutWhereMayWait = 0;
    };

    struct Session : TimelineInstance
    {
        Session()
        {
            for (int p = 0; p < personCount; ++p)
            {
                const auto person = PersonParameters::of (list, p);
                setUnits (person.transpos, (float) (p % 2 == 0 ? 7 - p : p - 12));
                setUnits (person.startDelay, 10.0f * (float) p);
                setUnits (person.pitchRate, 10.0f);
                setUnits (person.precision, 60.0f);
                setUnits (person.detune, 50.0f);
                setUnits (person.pan, -0.6f + 0.2f * (float) p);
                person.bypass.setValueNotifyingHost (0.0f);
            }
            list[dryWetBypass]->setValueNotifyingHost (0.0f);
            list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
            list[hightpass]->setValueNotifyingHost (1.0f);
            list[dryWet]->setValueNotifyingHost (0.5f);
            list[reverbAmbient]->setValueNotifyingHost (0.5f);
            setUnits (*list[reverbType], (float) kRoomType);
            list[reverbLength]->setValueNotifyingHost (kFirstRoomLength);
            list[reverbDecay]->setValueNotifyingHost (0.0f);
        }

        double simulatedNow = 0.0;
    };

    bool startsStretch (const HostTimeline& timeline, size_t b)
    {
        const auto& block = timeline.blocks[b];
        if (block.offline || block.isUnannouncedRender() || ! block.playing)
            return false;
        if (b == 0 || block.prepareBefore)
            return true;
        const auto& before = timeline.blocks[b - 1];
        return ! before.playing || before.timeInSamples + before.numSamples != block.timeInSamples || before.offline
               || before.isUnannouncedRender();
    }

    Figures play (const HostTimeline& timeline)
    {
        Session session;
        auto& processor = session.processor;
        auto& reverb = processor.getReverb();
        const auto simulated = timeline.duration() >= kLongestAtWallClockPace;
        const auto arrivals = timeline.simulatedArrivals (kSimulatedProcessingSpeed);
        if (simulated)
            processor.setBlockClock ([&session] { return session.simulatedNow; });

        const auto input = signals::noise (2, timeline.blockSize, 5);
        TimelineTailHolds tailHolds (timeline, true);
        size_t nextRoomChange = 0;
        auto roomChanges = 0;
        double lastRoomChange = -HostTimeline::never, renderStart = 0.0, renderedAudio = 0.0;
        Figures figures;

        BlockCallCounter::markThisThread (true);
        const auto start = Clock::now();
        const auto secondsSince = [] (Clock::time_point from) { return std::chrono::duration<double> (Clock::now() - from).count(); };
        auto previousEnd = 0.0, shift = 0.0;

        for (size_t b = 0; b < timeline.blocks.size(); ++b)
        {
            const auto& block = timeline.blocks[b];
            processor.setNonRealtime (block.offline);
            if (block.prepareBefore)
            {
                tailHolds.letGo();
                processor.setRateAndBufferSizeDetails (timeline.rate, timeline.blockSize);
                processor.prepareToPlay (timeline.rate, timeline.blockSize);
                if (! simulated)
                {
                    previousEnd = secondsSince (start);
                    shift = std::max (shift, previousEnd - block.earliest);
                }
            }

            if (simulated)
            {
                const auto engineRuns = arrivals[b] < kSimulatedEngineSeconds || arrivals[b] > timeline.duration() - kSimulatedEngineSeconds;
                if ((session.list[dryWetBypass]->getValue() == 0.0f) != engineRuns)
                    session.list[dryWetBypass]->setValueNotifyingHost (engineRuns ? 0.0f : 1.0f);
            }

            // The host starts its device when it starts to play, however long an export took.
            if (! simulated && startsStretch (timeline, b))
                shift = std::max (shift, previousEnd - block.earliest);

            // When the host calls: when it may, or when the block before is done.
            const auto due = block.due + shift;
            auto arrival = simulated ? arrivals[b] : std::max (block.earliest + shift, previousEnd);
            if (! simulated)
            {
                std::this_thread::sleep_until (start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (arrival)));
                arrival = secondsSince (start);
            }

            const auto timelineChange = nextRoomChange < timeline.roomChanges.size() && arrival >= timeline.roomChanges[nextRoomChange];
            nextRoomChange += timelineChange ? 1 : 0;
            if (timelineChange || (startsStretch (timeline, b) && block.earliest - lastRoomChange > 0.5))
            {
                lastRoomChange = block.earliest;
                ++roomChanges;
                session.list[reverbLength]->setValueNotifyingHost (kFirstRoomLength - kRoomLengthStep * (float) roomChanges);
            }

            tailHolds.follow (arrival);

            session.playHead.show (block);

            auto audio = input;
            juce::MidiBuffer midi;
            session.simulatedNow = arrival;
            const auto lateBefore = reverb.getLateTailSegments();
            BlockCallCounter::reset();
            BlockCallCounter::setCounting (true);
            const auto began = Clock::now();
            processor.processBlock (audio, midi);
            const auto tookMs = std::chrono::duration<double, std::milli> (Clock::now() - began).count();
            BlockCallCounter::setCounting (false);
            previousEnd = simulated ? arrival : secondsSince (start);

            const auto mode = processor.getLastRenderMode();
            const auto calls = BlockCallCounter::counts();
            ++figures.blocks;
            figures.judgedAhead += mode.getKind() == RenderMode::Kind::ahead ? 1 : 0;
            figures.offline += mode.getKind() == RenderMode::Kind::offline ? 1 : 0;
            if (mode.isRealTime())
                figures.realTimeCalls += calls.waits + calls.allocations + calls.locks + calls.yields;
            else
                figures.leftOutWhereMayWait += reverb.getLateTailSegments() - lateBefore;
            if (! simulated)
            {
                figures.slowestMs = std::max (figures.slowestMs, tookMs);
                if (previousEnd > due)
                {
                    ++figures.late;
                    shift += previousEnd - due;
                }
            }

            if (block.isUnannouncedRender())
            {
                if (block.renderedBefore == 0.0)
                    renderStart = arrival;
                renderedAudio = block.renderedBefore + block.numSamples / timeline.rate;
                figures.renderSpeed = renderedAudio / std::max (1.0e-9, previousEnd - renderStart);
                if (mode.getKind() == RenderMode::Kind::ahead && figures.judgedAfterAudio < 0.0)
                    figures.judgedAfterAudio = block.renderedBefore;
            }
        }

        tailHolds.letGo();
        BlockCallCounter::markThisThread (false);
        figures.leftOut = reverb.getLateTailSegments();
        return figures;
    }

    void playTimeline (benchmark::State& state, const HostTimeline& timeline)
    {
        Figures figures;
        for (auto _ : state)
            figures = play (timeline);

        state.counters["blocks"] = figures.blocks;
        state.counters["judged_ahead"] = figures.judgedAhead;
        state.counters["offline"] = figures.offline;
        state.counters["slowest_ms"] = figures.slowestMs;
        state.counters["late"] = figures.late;
        state.counters["realtime_calls"] = figures.realTimeCalls;
        state.counters["tail_left_out"] = (double) figures.leftOut;
        state.counters["left_out_judged"] = (double) figures.leftOutWhereMayWait;
        if (figures.renderSpeed > 0.0)
        {
            state.counters["judged_after_s"] = figures.judgedAfterAudio;
            state.counters["render_speed"] = figures.renderSpeed;
        }
        if (timeline.duration() >= kLongestAtWallClockPace)
            state.SetLabel ("simulated time");
    }

    const bool registered = []
    {
        for (const auto& timeline : HostTimeline::table())
            benchmark::RegisterBenchmark (timeline.name.c_str(), playTimeline, timeline)
                ->Iterations (1)
                ->UseRealTime()
                ->Unit (benchmark::kSecond);
        return true;
    }();
}
