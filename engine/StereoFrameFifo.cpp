/*
 * A ring of interleaved left and right pairs, where readFrame marks the oldest frame and numFrames
 * the count held. The write position is derived from these two rather than stored. push and pop
 * wrap at capacity, and setCapacity re-packs the ring to start at frame 0.
 */
#include "engine/StereoFrameFifo.h"

#include <algorithm>

void StereoFrameFifo::setCapacity (int capacityFrames)
{
    const auto newCapacity = std::max (0, capacityFrames);
    const auto kept = std::min (numFrames, newCapacity);

    // Turns the ring so that the newest frames kept start the storage, in place.
    if (capacity > 0)
    {
        // The oldest frame kept: with capacity 8, readFrame 6, 4 frames held and a new capacity of
        // 2, it is (6 + 4 - 2) % 8 = 0.
        const auto first = (readFrame + numFrames - kept) % capacity;
        std::rotate (frames.begin(), frames.begin() + (std::ptrdiff_t) first * 2, frames.begin() + (std::ptrdiff_t) capacity * 2);
    }

    // The storage only ever grows, so a capacity it has held before costs no allocation.
    if ((size_t) newCapacity * 2 > frames.size())
        frames.resize ((size_t) newCapacity * 2, 0.0f);

    capacity = newCapacity;
    readFrame = 0;
    numFrames = kept;
}

void StereoFrameFifo::resetWithSilence (int silentFrames)
{
    readFrame = 0;
    numFrames = std::clamp (silentFrames, 0, capacity);
    std::fill (frames.begin(), frames.begin() + (std::ptrdiff_t) numFrames * 2, 0.0f);
}

int StereoFrameFifo::push (const float* interleaved, int count) noexcept
{
    const auto toPush = std::clamp (count, 0, getFreeFrames());
    // The max guards the modulo at capacity 0, where toPush is 0 anyway.
    auto writeFrame = (readFrame + numFrames) % std::max (1, capacity);

    for (int i = 0; i < toPush; ++i)
    {
        frames[(size_t) writeFrame * 2] = interleaved[2 * i];
        frames[(size_t) writeFrame * 2 + 1] = interleaved[2 * i + 1];

        if (++writeFrame == capacity)
            writeFrame = 0;
    }

    numFrames += toPush;
    return toPush;
}

int StereoFrameFifo::pop (float* left, float* right, int count) noexcept
{
    // Popping more than is held gives only what is there, and the caller's channels beyond it are
    // left untouched.
    const auto toPop = std::clamp (count, 0, numFrames);

    for (int i = 0; i < toPop; ++i)
    {
        left[i] = frames[(size_t) readFrame * 2];
        right[i] = frames[(size_t) readFrame * 2 + 1];

        if (++readFrame == capacity)
            readFrame = 0;
    }

    numFrames -= toPop;
    return toPop;
}
