#pragma once

// Where a delay line with a ring of length samples reads: delayMs behind the sample just written
// at writeIndex, truncated toward zero to a whole sample (no interpolation between samples), and
// wrapped into the ring.
namespace DelayRing
{
    inline int readPosition (int writeIndex, float delayMs, double sampleRate, int length) noexcept
    {
        auto position = (int) ((double) writeIndex - ((double) delayMs / 1000.0) * sampleRate);

        if (position < 0)
            position += length;

        if (position < 0 || position >= length)
            position = ((position % length) + length) % length;

        return position;
    }
}
