#include <gtest/gtest.h>

#include "engine/RenderPaceJudge.h"
#include "tests/support/HostTimeline.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
    // The host's plug-ins, this one among them, process this many times as fast as real time: a
    // burst of half a second takes 12.5 ms.
    constexpr double processingSpeed = 40.0;

    RenderPaceJudge::Block blockOf (const HostTimeline& timeline, const HostTimeline::Block& block, double arrival)
    {
        RenderPaceJudge::Block judged;
        judged.arrivalSeconds = arrival;
        judged.audioSeconds = block.numSamples / timeline.rate;
        judged.numSamples = block.numSamples;
        judged.hostSaysOffline = block.offline;
        judged.hasPosition = block.hasPosition;
        judged.playing = block.hasPosition && block.playing && block.playHeadPlays;
        judged.hasTime = block.hasPosition;
        judged.timeInSamples = block.timeInSamples;
        return judged;
    }

    // Plays a timeline to a judge as the processor does (a preparation resets it), each block
    // ending when the next may begin; calls check with each block and its judgement.
    void play (const HostTimeline& timeline,
               const std::function<void (const HostTimeline::Block&, double arrival, const RenderPaceJudge::Judgement&)>& check)
    {
        RenderPaceJudge judge;
        const auto arrivals = timeline.simulatedArrivals (processingSpeed);
        for (size_t b = 0; b < timeline.blocks.size(); ++b)
        {
            const auto& block = timeline.blocks[b];
            if (block.prepareBefore)
                judge.reset();

            check (block, arrivals[b], judge.judge (blockOf (timeline, block, arrivals[b])));
            judge.blockEnded (arrivals[b] + block.numSamples / timeline.rate / processingSpeed);
        }
    }
}

TEST (RenderPaceJudge, NoRealTimeHostIsJudgedAheadAndAnUnannouncedRenderIsFromItsFirstSecond)
{
    auto timelines = HostTimeline::table();
    timelines.push_back (HostTimeline ("render-ahead 0.5 s, device clock 0.1 % slow, an hour").play (3600.0, 0.5, HostTimeline::never, 0.999));
    timelines.push_back (HostTimeline ("render-ahead 0.5 s, 64-sample blocks, relocating every 0.5 s", 48000.0, 64).play (10.0, 0.5, 0.5));
    timelines.push_back (HostTimeline ("render-ahead 0.45 s, 8192-sample blocks at 44.1 kHz", 44100.0, 8192).play (60.0, 0.45, 20.0));
    timelines.push_back (HostTimeline ("an unannounced render at 1.5x, 8192-sample blocks", 44100.0, 8192).render (20.0, 1.5, false));
    timelines.push_back (HostTimeline ("no play head: render-ahead 0.5 s, refilled every 0.5 s, an hour", 48000.0, 4096)
                             .withoutPlayHead().play (3600.0, 0.5, 0.5));
    timelines.push_back (HostTimeline ("a play head that never plays: render-ahead 0.5 s, 64-sample blocks, refilled every 0.5 s",
                                       48000.0, 64)
                             .withPlayHeadThatNeverPlays().play (20.0, 0.5, 0.5));
    timelines.push_back (HostTimeline ("an unannounced render at 2.5x, no play head", 44100.0, 8192)
                             .withoutPlayHead().render (20.0, 2.5, false));
    timelines.push_back (HostTimeline ("render-ahead 1 s, relocating every 3 s").play (12.0, 1.0, 3.0));
    timelines.back().realTimeMayBeJudgedAhead = true;

    for (const auto& timeline : timelines)
    {
        SCOPED_TRACE (timeline.name);
        int judgedAhead = 0, wronglyAhead = 0, beyondBuffer = 0, renderAheadTooEarly = 0, renderNotAhead = 0;
        double firstAheadInRender = -1.0;

        play (timeline, [&] (const HostTimeline::Block& block, double arrival, const RenderPaceJudge::Judgement& judgement)
        {
            judgedAhead += judgement.ahead ? 1 : 0;
            EXPECT_EQ (judgement.budgetSeconds, judgement.ahead ? judgement.leadSeconds - RenderPaceJudge::waitMargin : 0.0);

            if (block.isUnannouncedRender())
            {
                if (judgement.ahead && firstAheadInRender < 0.0)
                    firstAheadInRender = block.renderedBefore;
                // The lead cannot pass the limit before that much audio came, and once it has it
                // holds to the render's end.
                renderAheadTooEarly += judgement.ahead && block.renderedBefore <= RenderPaceJudge::leadToJudge ? 1 : 0;
                renderNotAhead += ! judgement.ahead && block.renderedBefore >= timeline.judgedAheadBy (block) ? 1 : 0;
            }
            else if (! block.offline && judgement.ahead)
            {
                wronglyAhead += timeline.realTimeMayBeJudgedAhead ? 0 : 1;
                // What it may wait, the host holds.
                beyondBuffer += judgement.budgetSeconds > block.bufferedAt (arrival) - RenderPaceJudge::waitMargin ? 1 : 0;
            }
        });

        EXPECT_EQ (wronglyAhead, 0);
        EXPECT_EQ (beyondBuffer, 0);
        EXPECT_EQ (renderAheadTooEarly, 0);
        EXPECT_EQ (renderNotAhead, 0) << "first judged ahead after " << firstAheadInRender << " s of audio";
    }
}

TEST (RenderPaceJudge, EveryBreakInTheHostsStreamStartsANewJudgement)
{
    // A render at twenty times real time, judged ahead after its first second, then one break.
    struct Break
    {
        const char* what;
        std::function<void (RenderPaceJudge::Block&, double& arrival)> apply;
    };

    const Break breaks[] = {
        { "the host says it renders offline", [] (RenderPaceJudge::Block& b, double&) { b.hostSaysOffline = true; } },
        { "the play head jumps", [] (RenderPaceJudge::Block& b, double&) { b.timeInSamples += 48000; } },
        { "the play head goes back one block", [] (RenderPaceJudge::Block& b, double&) { b.timeInSamples -= b.numSamples; } },
        { "playing stops", [] (RenderPaceJudge::Block& b, double&) { b.playing = false; } },
        { "the play head is gone", [] (RenderPaceJudge::Block& b, double&) { b.hasPosition = b.playing = b.hasTime = false; } },
        { "no block for half a second", [] (RenderPaceJudge::Block&, double& arrival) { arrival += 0.5; } },
    };

    constexpr double blockSeconds = 512.0 / 48000.0;
    for (const auto& brk : breaks)
    {
        SCOPED_TRACE (brk.what);
        RenderPaceJudge judge;
        RenderPaceJudge::Block block;
        block.audioSeconds = blockSeconds;
        block.numSamples = 512;
        block.hasPosition = block.playing = block.hasTime = true;
        double arrival = 0.0;

        const auto next = [&] (const std::function<void (RenderPaceJudge::Block&, double&)>& change)
        {
            block.timeInSamples += block.numSamples;
            arrival += blockSeconds / 20.0;
            if (change)
                change (block, arrival);
            block.arrivalSeconds = arrival;
            const auto judgement = judge.judge (block);
            judge.blockEnded (arrival);
            return judgement;
        };

        block.timeInSamples = -512;
        for (int b = 0; b < 100; ++b)
            next ({});
        ASSERT_TRUE (next ({}).ahead);

        const auto broken = next (brk.apply);
        EXPECT_TRUE (broken.startedAnew);
        EXPECT_FALSE (broken.ahead);
        EXPECT_EQ (broken.leadSeconds, 0.0);

        // The render goes on as it now is: it needs its half second of lead again, or where its
        // position no longer moves, a whole second at its pace.
        auto blocks = 0;
        while (! next ({}).ahead)
            ++blocks;
        const auto needed = block.positionMoves() ? RenderPaceJudge::leadToJudge / (1.0 - 1.005 / 20.0)
                                                  : 20.0 * RenderPaceJudge::paceSpan;
        EXPECT_NEAR (blocks * blockSeconds, needed, 2.0 * blockSeconds);
    }

    // And a preparation.
    RenderPaceJudge judge;
    RenderPaceJudge::Block block;
    block.audioSeconds = blockSeconds;
    for (int b = 0; b < 100; ++b)
    {
        block.arrivalSeconds = b * blockSeconds / 20.0;
        judge.judge (block);
        judge.blockEnded (block.arrivalSeconds);
    }
    judge.reset();
    EXPECT_TRUE (judge.judge (block).startedAnew);
}

TEST (RenderPaceJudge, ARenderKeepsItsJudgementOnlyByItsOwnPaceWaitsIncludedAndAHostThatKeepsTimeLosesItWithinASecond)
{
    constexpr double blockSeconds = 512.0 / 48000.0;
    constexpr double processingSpeed = 40.0;
    RenderPaceJudge judge;
    RenderPaceJudge::Block block;
    block.audioSeconds = blockSeconds;
    block.numSamples = 512;
    double end = 0.0;

    // A block that arrives when the host calls it (not before the last one ended), waits as long
    // as given if judged ahead, and ends.
    const auto next = [&] (double called, double waitedIfAhead)
    {
        block.arrivalSeconds = std::max (called, end);
        const auto judgement = judge.judge (block);
        end = block.arrivalSeconds + blockSeconds / processingSpeed + (judgement.ahead ? waitedIfAhead : 0.0);
        judge.blockEnded (end);
        return judgement;
    };

    // Twenty times real time for two seconds, no play head: far ahead.
    for (int b = 0; b < 3750; ++b)
        next (end + blockSeconds / 20.0 - blockSeconds / processingSpeed, 0.0);
    ASSERT_TRUE (next (end, 0.0).ahead);

    // Then, still twenty times real time, every hundredth block waits 0.3 s for other threads: the
    // lead pays for the waits, and so does the pace, which stays at three times real time; the
    // judgement holds.
    int stillAhead = 0;
    double leadBefore = 0.0, leadAfter = 0.0;
    for (int b = 0; b < 300; ++b)
    {
        const auto judgement = next (end + blockSeconds / 20.0 - blockSeconds / processingSpeed, b % 100 == 0 ? 0.3 : 0.0);
        stillAhead += judgement.ahead ? 1 : 0;
        if (b == 0)
            leadBefore = judgement.leadSeconds;
        leadAfter = judgement.leadSeconds;
    }
    EXPECT_EQ (stillAhead, 300);
    EXPECT_NEAR (leadAfter - leadBefore,
                 299 * blockSeconds * (1.0 - RenderPaceJudge::refillDrain / 20.0) - 3 * 0.3 * RenderPaceJudge::refillDrain, 0.01);

    // Then a host that plays in real time with no pause in between (a host with no play head going
    // from an export to playback), calling each block when its device needs it. Each block judged
    // ahead that begins a second waits 0.3 s (a room change), and the host catches up at once
    // with what its device played meanwhile: judged real time within a second all the same, and
    // from then on never again.
    const auto start = end;
    double lastAhead = start;
    for (int b = 0; b < 10000; ++b)
        if (next (start + b * blockSeconds, b % 94 == 0 ? 0.3 : 0.0).ahead)
            lastAhead = block.arrivalSeconds;
    EXPECT_LE (lastAhead - start, RenderPaceJudge::paceSpan + 2.0 * RenderPaceJudge::paceSpan / 8.0);
}
