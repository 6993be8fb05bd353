#include <gtest/gtest.h>

#include "engine/RenderPaceJudge.h"

#include <cmath>
#include <functional>

namespace
{
    // A host's stream of blocks: how long each block is and when each arrives.
    struct Timeline
    {
        const char* what;
        double blockSeconds;
        // The wall-clock time (s) at which block number b arrives.
        std::function<double (long long b)> arrival;
        long long numBlocks;
    };

    // Feeds a timeline to a fresh judge; returns the audio (s) before the first block judged
    // ahead, or -1 when none was.
    double firstAheadAt (const Timeline& timeline, RenderPaceJudge& judge)
    {
        for (long long b = 0; b < timeline.numBlocks; ++b)
            if (judge.isAhead (timeline.blockSeconds, timeline.arrival (b)))
                return (double) b * timeline.blockSeconds;

        return -1.0;
    }

    constexpr double block512 = 512.0 / 48000.0;
    constexpr double block64 = 64.0 / 48000.0;
    constexpr double block8192 = 8192.0 / 44100.0;
}

TEST (RenderPaceJudge, ARealTimeHostIsNeverAheadWhateverItsBurstsJitterOrClockDrift)
{
    constexpr long long hour512 = (long long) (3600.0 / block512);
    const Timeline timelines[] = {
        { "steady", block512, [] (long long b) { return 5.0 + b * block512; }, hour512 },
        // Fills its output with 0.4 s of audio at once, then keeps time.
        { "start-up burst", block512, [] (long long b) { return b < 37 ? 1.0 + b * 1.0e-5 : 1.0 + (b - 37) * block512; }, hour512 },
        // A render-ahead of 0.45 s kept all along, blocks two at a time.
        { "render-ahead in pairs", block512, [] (long long b) { return b < 42 ? 0.0 : (double) ((b - 42) / 2 * 2) * block512; }, hour512 },
        // The audio clock runs 1% fast against the system clock, for a day, after a burst.
        { "fast audio clock", block8192, [] (long long b) { return b < 2 ? 0.0 : (b - 1) * block8192 / 1.01; }, (long long) (86400.0 / block8192) },
        { "slow audio clock", block64, [] (long long b) { return b * block64 / 0.999; }, hour512 },
        // Large blocks, two of them at once to fill the output.
        { "large blocks", block8192, [] (long long b) { return b < 2 ? 0.0 : (b - 1) * block8192; }, 20000 },
        // Stops for a while (the host's transport, a device change), then carries on.
        { "pause", block512, [] (long long b) { return b < 1000 ? b * block512 : 60.0 + b * block512; }, 5000 },
    };

    for (const auto& timeline : timelines)
    {
        SCOPED_TRACE (timeline.what);
        RenderPaceJudge judge;
        EXPECT_EQ (firstAheadAt (timeline, judge), -1.0);
    }
}

TEST (RenderPaceJudge, ARenderFasterThanRealTimeIsRecognisedWithinItsFirstSecondsAndStaysSo)
{
    struct PaceCase { double speed; double blockSeconds; double recognisedBy; };
    // Recognised once the audio leads by half a second: after 0.5 x speed / (speed - 1) s of
    // audio, give or take a block.
    const PaceCase cases[] = { { 20.0, block512, 0.54 }, { 100.0, block64, 0.51 }, { 2.0, block512, 1.02 }, { 1.5, block8192, 1.7 },
                               { 1.1, block512, 5.52 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speed);
        RenderPaceJudge judge;
        const auto blocks = (long long) (600.0 / c.blockSeconds);
        int judgedAhead = 0;
        double firstAhead = -1.0;
        for (long long b = 0; b < blocks; ++b)
        {
            if (judge.isAhead (c.blockSeconds, 3.0 + b * c.blockSeconds / c.speed))
            {
                firstAhead = firstAhead < 0.0 ? (double) b * c.blockSeconds : firstAhead;
                ++judgedAhead;
            }
        }

        EXPECT_GT (firstAhead, 0.45);
        EXPECT_LE (firstAhead, c.recognisedBy);
        // Ahead from then on, every block.
        EXPECT_EQ (judgedAhead, blocks - (long long) std::round (firstAhead / c.blockSeconds));
    }

    // Slower than 1.07 times real time the lead never reaches the limit within a window.
    RenderPaceJudge judge;
    EXPECT_EQ (firstAheadAt ({ "1.05x", block512, [] (long long b) { return b * block512 / 1.05; }, 100000 }, judge), -1.0);
}

TEST (RenderPaceJudge, AFastRenderThatFallsBackToRealTimeIsJudgedRealTimeWithinAWindowAndAResetForgetsIt)
{
    RenderPaceJudge judge;
    double wall = 0.0;
    long long b = 0;

    // Ten seconds of audio at twenty times real time, then real time.
    for (; b * block512 < 10.0; ++b, wall += block512 / 20.0)
        judge.isAhead (block512, wall);
    ASSERT_TRUE (judge.isAhead (block512, wall));

    double realTimeAudio = 0.0;
    while (judge.isAhead (block512, wall += block512))
        realTimeAudio += block512;
    EXPECT_LE (realTimeAudio, RenderPaceJudge::windowSeconds);

    for (int i = 0; i < 10000; ++i)
        EXPECT_FALSE (judge.isAhead (block512, wall += block512));

    // A host that starts a fast render in the middle of playback, without preparing again.
    double fastAudio = 0.0;
    while (! judge.isAhead (block512, wall += block512 / 20.0))
        fastAudio += block512;
    EXPECT_LE (fastAudio, 0.55);

    // A preparation starts a new stream: what came before counts no more.
    judge.reset();
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE (judge.isAhead (block512, wall += block512));
}
