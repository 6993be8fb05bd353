#include <gtest/gtest.h>

#include "engine/ModulatedDelay.h"

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr float kLongestMs = 30.0f;

    // An impulse on both channels at sample `at` of a run of blocks through the delay; channel 0
    // of what comes out.
    std::vector<float> impulseThrough (ModulatedDelay& delay, int at, int blocks = 4)
    {
        std::vector<float> y;
        juce::AudioBuffer<float> block (2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            if (at >= b * kBlock && at < (b + 1) * kBlock)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, at - b * kBlock, 1.0f);
            delay.process (block, kBlock);
            EXPECT_EQ (block.getSample (0, 100), block.getSample (1, 100));
            y.insert (y.end(), block.getReadPointer (0), block.getReadPointer (0) + kBlock);
        }
        return y;
    }

    ModulatedDelay preparedAt (float startMs)
    {
        ModulatedDelay delay;
        delay.prepare (kRate, startMs, kLongestMs);
        delay.setLargestBlockSize (kBlock);
        return delay;
    }
}

TEST (ModulatedDelay, SumsEachSampleWithTheOneBeforeDelayedByWholeSamplesAndScaled)
{
    // The delay starts at the Pitch Rate: 10 ms is 480 samples at 48 kHz; 10.01 ms (480.48
    // samples) is read a whole sample further back, never between samples; 30 ms is the longest.
    struct DelayCase { float startMs; size_t firstTap; };
    const DelayCase cases[] = { { 10.0f, 480 }, { 10.01f, 481 }, { 0.5f, 24 }, { 30.0f, 1440 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startMs);
        auto delay = preparedAt (c.startMs);
        const auto at = 200;
        const auto y = impulseThrough (delay, at);

        // x[i] + x[i - 1]: the impulse comes out twice, on two neighbouring samples, at 0.512.
        for (size_t i = 0; i < y.size(); ++i)
        {
            const bool tap = i == at + c.firstTap || i == at + c.firstTap + 1;
            ASSERT_EQ (y[i], tap ? 0.512f : 0.0f) << "sample " << i;
        }
    }
}

TEST (ModulatedDelay, ADelayOfZeroLeavesTheBlockAsItIs)
{
    auto delay = preparedAt (0.0f);
    juce::AudioBuffer<float> block (2, kBlock);
    for (int i = 0; i < kBlock; ++i)
        for (int c = 0; c < 2; ++c)
            block.setSample (c, i, std::sin (0.01f * (float) (i + c)));
    const auto original = block;

    delay.process (block, kBlock);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (block.getReadPointer (c), original.getReadPointer (c), sizeof (float) * kBlock), 0);
}

TEST (ModulatedDelay, GlidesToANewDelayOverATenthOfASecond)
{
    auto delay = preparedAt (10.0f);
    delay.setTargetDelayMs (20.0f);
    EXPECT_EQ (delay.getTargetDelayMs(), 20.0f);

    // Half way through the 4800-step glide an impulse is delayed by about 15 ms; after it, 20 ms.
    const auto during = impulseThrough (delay, 2400 - kBlock, 8);
    const auto firstDuring = (size_t) (std::find_if (during.begin(), during.end(), [] (float v) { return v != 0.0f; }) - during.begin());
    EXPECT_NEAR ((double) firstDuring - (2400 - kBlock), 0.015 * kRate, 0.001 * kRate);

    impulseThrough (delay, kBlock * 20, 10);
    const auto after = impulseThrough (delay, 100, 4);
    EXPECT_EQ (after[100 + 960], 0.512f);
    EXPECT_EQ (after[100 + 961], 0.512f);
}

TEST (ModulatedDelay, ClearSilencesTheRingAndForgetsThePreviousSample)
{
    auto delay = preparedAt (10.0f);
    juce::AudioBuffer<float> loud (2, kBlock);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (loud.getWritePointer (c), 0.7f, kBlock);
    delay.process (loud, kBlock);

    delay.clear();
    const auto y = impulseThrough (delay, kBlock * 10, 3);
    EXPECT_EQ (std::count_if (y.begin(), y.end(), [] (float v) { return v != 0.0f; }), 0);
}

TEST (ModulatedDelay, TheSameDelayReadsTheSameSampleWhereverTheRingStands)
{
    // The ring is as long as the longest delay plus the longest block, and its write index runs
    // round it: neither may change which sample a delay of 10.01 ms (480.48 samples) reads.
    const auto delayed = [] (int largestBlock, int silentBlocks)
    {
        ModulatedDelay delay;
        delay.prepare (kRate, 10.01f, kLongestMs);
        delay.setLargestBlockSize (largestBlock);
        juce::AudioBuffer<float> block (2, kBlock);
        block.clear();
        for (int b = 0; b < silentBlocks; ++b)
            delay.process (block, kBlock);

        std::vector<float> y;
        for (int b = 0; b < 8; ++b)
        {
            for (int i = 0; i < kBlock; ++i)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, std::sin (0.05f * (float) (b * kBlock + i)));
            delay.process (block, kBlock);
            y.insert (y.end(), block.getReadPointer (0), block.getReadPointer (0) + kBlock);
        }
        return y;
    };

    const auto reference = delayed (kBlock, 0);
    for (const auto largestBlock : { kBlock, 1000, 4096 })
        for (const auto silentBlocks : { 0, 1, 3, 7 })
            EXPECT_EQ (delayed (largestBlock, silentBlocks), reference) << "longest block " << largestBlock << ", " << silentBlocks << " blocks first";
}
