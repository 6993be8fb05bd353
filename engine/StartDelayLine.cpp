#include "engine/StartDelayLine.h"

#include "engine/DelayRing.h"

#include <algorithm>

namespace
{
    constexpr double kRampSeconds = 0.1;
    constexpr float kFeedback = 0.01f;
    constexpr float kOutputGain = 0.512f;

    int rampSteps (double sampleRate) { return (int) std::floor (kRampSeconds * sampleRate); }

    bool allFinite (const float* samples, int n)
    {
        return std::all_of (samples, samples + n, [] (float v) { return std::isfinite (v); });
    }
}

StartDelayLine::StartDelayLine (juce::RangedAudioParameter& startDelay, juce::RangedAudioParameter& distance)
    : startDelayParameter (&startDelay),
      distanceParameter (&distance)
{
}

float StartDelayLine::delayForParameters (float startDelay, float distance) const noexcept
{
    return startDelay + (1.0f - distance) * distanceDelayMs;
}

float StartDelayLine::currentStartDelayMs() const
{
    return startDelayParameter->convertFrom0to1 (startDelayParameter->getValue());
}

float StartDelayLine::currentDistance() const
{
    return distanceParameter->getValue();
}

void StartDelayLine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    sizeRing();
    delayMs.reset (rampSteps (sampleRate));
    startAfresh();
}

void StartDelayLine::startAfresh()
{
    reset();
    delayMs.setCurrentAndTargetValue (delayForParameters (currentStartDelayMs(), currentDistance()));
}

void StartDelayLine::setBlockSize (int newBlockSize)
{
    blockSize = juce::jmax (0, newBlockSize);

    // Only a block longer than any before makes the ring grow (and start again from silence).
    if (blockSize > largestBlockSize)
    {
        largestBlockSize = blockSize;
        sizeRing();
        clearRing();
    }
}

double StartDelayLine::longestDelayMs() const
{
    return (double) startDelayParameter->getNormalisableRange().end + (double) distanceDelayMs;
}

void StartDelayLine::sizeRing()
{
    // What a read can reach at the longest delay, plus one block; never empty, so that a broken
    // rate cannot turn every read into one past the end.
    const auto longestDelaySamples = (int) std::ceil (longestDelayMs() / 1000.0 * juce::jmax (0.0, sampleRate));
    length = juce::jmax (1, longestDelaySamples + 1 + largestBlockSize);
    buffer.setSize (2, length, false, false, true);
}

void StartDelayLine::clearRing()
{
    buffer.clear (0, length);
    readIndex = 0;
    writeIndex = 0;
}

void StartDelayLine::reset()
{
    feedbackLeft = feedbackRight = 0.0f;
    clearRing();
}

void StartDelayLine::process (juce::AudioBuffer<float>& block)
{
    if (length <= 0 || block.getNumChannels() < 2)
        return;

    // The parameters as they stand when the block starts, however the host set them.
    delayMs.setTargetValue (delayForParameters (currentStartDelayMs(), currentDistance()));

    const auto n = juce::jmin (blockSize, block.getNumSamples());
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    auto* ringLeft = buffer.getWritePointer (0);
    auto* ringRight = buffer.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        readIndex = DelayRing::readPosition (writeIndex, delayMs.getNextValue(), sampleRate, length);

        ringLeft[writeIndex] = left[i] + feedbackLeft;
        ringRight[writeIndex] = right[i] + feedbackRight;

        feedbackLeft = kFeedback * ringLeft[readIndex] + left[i];
        feedbackRight = kFeedback * ringRight[readIndex] + right[i];

        left[i] = ringLeft[readIndex];
        right[i] = ringRight[readIndex];

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    block.applyGain (0, n, kOutputGain);

    // Through the echo an overflow would come round again for good: that block is silenced and
    // the line starts again from silence.
    if (! (std::isfinite (feedbackLeft) && std::isfinite (feedbackRight) && allFinite (left, n) && allFinite (right, n)))
    {
        block.clear (0, n);
        reset();
    }
}
