/*
 * Checks a stereo FIFO that takes interleaved frames in and hands them out as separate left and
 * right channels, across its wrap, overflow, resizing and silence priming.
 */
#include <gtest/gtest.h>

#include "engine/StereoFrameFifo.h"

namespace
{
    // Left counts up from start and right is its negation, so swapped or misordered channels show.
    std::vector<float> interleavedRamp (int frames, float start)
    {
        std::vector<float> x;
        for (int i = 0; i < frames; ++i)
        {
            x.push_back (start + (float) i);
            x.push_back (-(start + (float) i));
        }
        return x;
    }
}

TEST (StereoFrameFifo, KeepsOrderAcrossTheWrapAndRefusesOverflow)
{
    StereoFrameFifo fifo;
    fifo.setCapacity (5);

    float left[8] {}, right[8] {};
    EXPECT_EQ (fifo.push (interleavedRamp (3, 0.0f).data(), 3), 3);
    EXPECT_EQ (fifo.pop (left, right, 2), 2);
    // One frame (value 2) is still held, so only four fit: frames 3 to 6 go in, 7 and 8 are
    // refused.
    EXPECT_EQ (fifo.push (interleavedRamp (6, 3.0f).data(), 6), 4);
    EXPECT_EQ (fifo.getNumFrames(), 5);

    EXPECT_EQ (fifo.pop (left, right, 8), 5);
    const float expected[] { 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (left[i], expected[i]);
        EXPECT_EQ (right[i], -expected[i]);
    }
    EXPECT_EQ (fifo.pop (left, right, 1), 0);
}

TEST (StereoFrameFifo, ResizingKeepsTheNewestFramesAndSilencePrimes)
{
    StereoFrameFifo fifo;
    fifo.setCapacity (4);
    fifo.resetWithSilence (2);
    fifo.push (interleavedRamp (2, 1.0f).data(), 2);

    fifo.setCapacity (8);
    EXPECT_EQ (fifo.getNumFrames(), 4);
    // Shrinking drops the oldest of silence, silence, 1, 2, leaving one silent frame, then 1 and
    // 2.
    fifo.setCapacity (3);
    EXPECT_EQ (fifo.getNumFrames(), 3);

    float left[3] {}, right[3] {};
    fifo.pop (left, right, 3);
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_EQ (left[1], 1.0f);
    EXPECT_EQ (left[2], 2.0f);
    EXPECT_EQ (right[2], -2.0f);

    // Silence beyond the capacity of 3 is clamped to it.
    fifo.resetWithSilence (10);
    EXPECT_EQ (fifo.getNumFrames(), 3);
}
