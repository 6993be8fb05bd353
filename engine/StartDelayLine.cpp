#include "engine/StartDelayLine.h"

namespace
{
    constexpr double kRampSeconds = 0.1;
    constexpr double kRingSeconds = 8.0;
    constexpr float kFeedback = 0.01f;
    constexpr float kOutputGain = 0.512f;

    int rampSteps (double sampleRate) { return (int) std::floor (kRampSeconds * sampleRate); }

    // Never an empty ring: a broken rate would otherwise turn every read into one past the end.
    int ringLength (double sampleRate) { return juce::jmax (1, (int) (kRingSeconds * sampleRate)); }

    int wrapIntoRing (int position, int ringSize) { return ((position % ringSize) + ringSize) % ringSize; }
}

StartDelayLine::StartDelayLine (juce::RangedAudioParameter& startDelay, juce::RangedAudioParameter& distance)
    : startDelayParameter (&startDelay),
      distanceParameter (&distance)
{
    pendingDelayMs.store (delayForParameters (currentStartDelayMs(), currentDistance()));

    startDelayAttachment = std::make_unique<juce::ParameterAttachment> (startDelay, [this] (float v) { startDelayChanged (v); });
    distanceAttachment = std::make_unique<juce::ParameterAttachment> (distance, [this] (float v) { distanceChanged (v); });
    distanceDelayMs = 20.0f;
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

void StartDelayLine::startDelayChanged (float newStartDelayMs)
{
    pendingDelayMs.store (delayForParameters (newStartDelayMs, currentDistance()));
}

void StartDelayLine::distanceChanged (float newDistance)
{
    pendingDelayMs.store (delayForParameters (currentStartDelayMs(), newDistance));
}

void StartDelayLine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    feedbackLeft = feedbackRight = 0.0f;

    length = ringLength (sampleRate);
    buffer.setSize (2, length);
    clearRing();

    const auto delay = delayForParameters (currentStartDelayMs(), currentDistance());
    pendingDelayMs.store (delay);
    delayMs.reset (rampSteps (sampleRate));
    delayMs.setCurrentAndTargetValue (delay);
}

void StartDelayLine::setBlockSize (int newBlockSize)
{
    blockSize = newBlockSize;
}

void StartDelayLine::clearRing()
{
    buffer.clear();
    readIndex = 0;
    writeIndex = 0;
}

void StartDelayLine::reset()
{
    feedbackLeft = feedbackRight = 0.0f;
    length = ringLength (sampleRate);

    // The ring keeps its size for a given rate, so clearing it is the same as making it anew,
    // without allocating on the audio thread.
    buffer.setSize (2, length);
    clearRing();
}

void StartDelayLine::process (juce::AudioBuffer<float>& block)
{
    if (length <= 0 || block.getNumChannels() < 2)
        return;

    delayMs.setTargetValue (pendingDelayMs.load());

    const auto n = juce::jmin (blockSize, block.getNumSamples());
    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    auto* ringLeft = buffer.getWritePointer (0);
    auto* ringRight = buffer.getWritePointer (1);

    for (int i = 0; i < n; ++i)
    {
        const auto v = delayMs.getNextValue();
        readIndex = (int) ((double) writeIndex - ((double) v / 1000.0) * sampleRate);

        if (readIndex < 0)
            readIndex += length;

        if (readIndex < 0 || readIndex >= length)
            readIndex = wrapIntoRing (readIndex, length);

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
}
