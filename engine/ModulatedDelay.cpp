/*
 * A stereo delay whose length in milliseconds glides linearly toward each new target. Each sample
 * written to the ring is the input plus the sample before it, and the output is read back
 * delayDuring samples earlier and then scaled. prepare must come first, since it sets the rate,
 * sizes the ring and clears it. setLargestBlockSize may enlarge the ring later, which also clears
 * it.
 */
#include "engine/ModulatedDelay.h"

#include "engine/DelayRing.h"

#include <cmath>

namespace
{
    constexpr double kRampSeconds = 0.1;
    constexpr float kGain = 0.512f;
}

void ModulatedDelay::prepare (double newSampleRate, float startDelayMs, float longestMs)
{
    sampleRate = newSampleRate;
    longestDelayMs = longestMs;

    // The glide spans floor(0.1 x rate) steps, for example 4800 at 48000 Hz; each processed sample
    // takes one step.
    delayMs.reset ((int) std::floor (kRampSeconds * sampleRate));

    sizeRing();
    startAfresh (startDelayMs);
}

void ModulatedDelay::startAfresh (float startDelayMs)
{
    delayMs.setCurrentAndTargetValue (startDelayMs);
    clear();
}

void ModulatedDelay::setLargestBlockSize (int numSamples)
{
    if (numSamples <= largestBlockSize)
        return;

    largestBlockSize = numSamples;
    sizeRing();
    clear();
}

void ModulatedDelay::sizeRing()
{
    // What a read can reach at the longest delay, plus one block; never empty.
    const auto longestDelaySamples = (int) std::ceil ((double) longestDelayMs / 1000.0 * juce::jmax (0.0, sampleRate));
    // For example, 20 ms at 48000 Hz gives 960 samples, so with 512-sample blocks the ring is 960
    // + 1 + 512 = 1473 long.
    length = juce::jmax (1, longestDelaySamples + 1 + largestBlockSize);
    ring.setSize (2, length, false, false, true);
}

void ModulatedDelay::clear()
{
    previousLeft = previousRight = 0.0f;
    // Both indices restart at zero, so the whole ring reads as silence until it is written again.
    readIndex = writeIndex = 0;
    ring.clear (0, length);
}

void ModulatedDelay::setTargetDelayMs (float newDelayMs)
{
    delayMs.setTargetValue (newDelayMs);
}

void ModulatedDelay::process (juce::AudioBuffer<float>& block, int n)
{
    startSegment();
    processSegment (block, 0, n);
}

void ModulatedDelay::startSegment() noexcept
{
    // Only a look: a step taken here would move the glide by one per call, and so with the number
    // of calls, not with the samples.
    segmentPassesThrough = ! delayMs.isSmoothing() && delayMs.getCurrentValue() <= 0.0f;
}

void ModulatedDelay::processSegment (juce::AudioBuffer<float>& block, int start, int n)
{
    // A pass-through stretch leaves the block exactly as it came, with no gain applied.
    if (segmentPassesThrough || n <= 0)
        return;

    auto* left = block.getWritePointer (0) + start;
    auto* right = block.getWritePointer (1) + start;
    auto* ringLeft = ring.getWritePointer (0);
    auto* ringRight = ring.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        // The read position follows the glide sample by sample, so a delay change is spread over
        // the ramp rather than jumping at block edges.
        readIndex = DelayRing::readPosition (writeIndex, delayMs.getNextValue(), sampleRate, length);

        // The ring stores x[n] + x[n-1], so the previous sample must be updated only after this
        // write.
        ringLeft[writeIndex] = left[i] + previousLeft;
        ringRight[writeIndex] = right[i] + previousRight;
        previousLeft = left[i];
        previousRight = right[i];

        left[i] = ringLeft[readIndex];
        right[i] = ringRight[readIndex];

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    // The gain applies only to the stretch processed here, after every sample of it has been read
    // from the ring.
    block.applyGain (start, n, kGain);
}
