#include <gtest/gtest.h>

#include "engine/StartDelayLine.h"
#include "tests/engine/EngineTestSupport.h"

namespace
{
    using namespace ParameterIndex;
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;

    struct Line
    {
        ParameterHost host;
        StartDelayLine line { host.parameter (0, startDelay), host.parameter (0, distance) };

        Line (float startDelayMs, float distanceValue)
        {
            host.set (0, startDelay, startDelayMs);
            host.set (0, distance, distanceValue);
            line.prepare (kRate);
            line.setBlockSize (kBlock);
        }

        // Runs the line over a signal given on both channels; returns channel 0.
        std::vector<float> run (std::vector<float> x)
        {
            x.resize ((x.size() + kBlock - 1) / kBlock * kBlock, 0.0f);
            juce::AudioBuffer<float> block (2, kBlock);
            std::vector<float> y;

            for (size_t start = 0; start < x.size(); start += kBlock)
            {
                block.copyFrom (0, 0, x.data() + start, kBlock);
                block.copyFrom (1, 0, x.data() + start, kBlock);
                line.process (block);
                EXPECT_EQ (block.getSample (0, 17), block.getSample (1, 17));
                y.insert (y.end(), block.getReadPointer (0), block.getReadPointer (0) + kBlock);
            }

            return y;
        }
    };

    std::vector<float> impulse (size_t length, size_t at = 0)
    {
        std::vector<float> x (length, 0.0f);
        x[at] = 1.0f;
        return x;
    }

    // Where the impulse comes out; the echo's 1 % repeats stay far below.
    size_t arrival (const std::vector<float>& y)
    {
        for (size_t i = 0; i < y.size(); ++i)
            if (std::abs (y[i]) > 0.1f)
                return i;
        return y.size();
    }
}

TEST (StartDelayLine, ImpulseResponseAtZeroDelayIsTheTapAndTheEcho)
{
    // Start Delay 0 and Distance 1: no delay. Each written sample is x[n] + x[n-1] plus 1 %
    // of the previous output, and the block is scaled by 0.512.
    Line line (0.0f, 1.0f);
    const auto y = line.run (impulse (kBlock));

    const float expected[] { 0.512f, 0.512f * 1.01f, 0.512f * 0.0101f, 0.512f * 0.000101f };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_NEAR (y[i], expected[i], 1.0e-7f) << "sample " << i;
}

TEST (StartDelayLine, DelayIsStartDelayPlusDistanceShare)
{
    struct DelayCase { float startDelayMs, distance, expectedMs; };
    const DelayCase cases[] = {
        { 0.0f, 1.0f, 0.0f },
        { 0.0f, 0.5f, 10.0f },  // the default distance
        { 100.0f, 0.0f, 120.0f }, // the longest delay
        { 50.0f, 0.25f, 65.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.startDelayMs << " ms at distance " << c.distance);
        // Right after preparation the delay is already in place and the ring is silent.
        Line line (c.startDelayMs, c.distance);
        const auto y = line.run (impulse (kBlock * 14));
        EXPECT_NEAR ((double) arrival (y), c.expectedMs / 1000.0 * kRate, 1.0);
        EXPECT_NEAR (y[arrival (y)], 0.512f, 1.0e-6f);
    }
}

TEST (StartDelayLine, ParameterChangeGlidesToTheNewDelay)
{
    Line line (0.0f, 1.0f);
    line.run (std::vector<float> (kBlock, 0.0f));

    line.host.set (0, startDelay, 50.0f);

    // Part way through the 100 ms glide an impulse comes out between the old and new delay...
    const auto during = line.run (impulse (kBlock * 10, 1200));
    const auto delayDuring = (double) arrival (during) - 1200.0;
    EXPECT_GT (delayDuring, 0.0);
    EXPECT_LT (delayDuring, 0.05 * kRate - 1.0);

    // ...and after it at the new delay.
    const auto after = line.run (impulse (kBlock * 10));
    EXPECT_NEAR ((double) arrival (after), 0.05 * kRate, 1.0);

    // A Distance change counts too: 50 ms + (1 - 0.5) x 20 ms.
    line.host.set (0, distance, 0.5f);
    line.run (std::vector<float> (kBlock * 10, 0.0f));
    const auto moved = line.run (impulse (kBlock * 10));
    EXPECT_NEAR ((double) arrival (moved), 0.06 * kRate, 1.0);
}

TEST (StartDelayLine, ResetSilencesRingAndEcho)
{
    Line line (20.0f, 1.0f);
    std::vector<float> loud (kBlock * 4, 0.7f);
    line.run (loud);

    line.line.reset();
    const auto y = line.run (std::vector<float> (kBlock * 4, 0.0f));
    EXPECT_EQ (std::find_if (y.begin(), y.end(), [] (float s) { return s != 0.0f; }), y.end());
}

TEST (StartDelayLine, AnEchoThatOverflowsStartsAgainFromSilence)
{
    // The echo feeds each output back into the ring; a sample that is not finite would go round
    // for good. The block it comes out in is silenced, and the line plays on from silence.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        Line line (20.0f, 1.0f);
        auto x = impulse (kBlock * 2, 10);
        x[10] = bad;
        line.run (x);

        const auto y = line.run (impulse (kBlock * 6));
        EXPECT_TRUE (std::all_of (y.begin(), y.end(), [] (float v) { return std::isfinite (v); }));
        EXPECT_NEAR ((double) arrival (y), 0.02 * kRate, 1.0);
    }
}
