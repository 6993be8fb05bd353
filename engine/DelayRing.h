#pragma once

#include <cmath>

// Where a delay line with a ring of length samples reads: delayMs behind the sample just written
// at writeIndex, rounded up to a whole sample (no interpolation between samples), and wrapped into
// the ring. The delay is rounded before it meets the ring, so the same delay reads the same
// sample wherever the ring's write index stands, and however long the ring is.
namespace DelayRing
{
    inline int readPosition (int writeIndex, float delayMs, double sampleRate, int length) noexcept
    {
        const auto delaySamples = std::ceil (((double) delayMs / 1000.0) * sampleRate);
        auto position = (int) ((double) writeIndex - delaySamples);

        if (position < 0)
            position += length;

        if (position < 0 || position >= length)
            position = ((position % length) + length) % length;

        return position;
    }
}
