#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The short delay a person's LFO modulates: each sample and the one before it, summed, read back a
// whole number of samples later and scaled by 0.512. A stretch that starts at rest at a delay of 0
// skips the stage altogether, gain included. Runs in place on the voice's two channels.
class ModulatedDelay
{
public:
    // The rate, the delay to start at (no glide) and the longest delay that will ever be asked
    // for, which sizes the ring. Starts from silence.
    void prepare (double sampleRate, float startDelayMs, float longestDelayMs);

    // The ring keeps one block more than the longest delay; a longer block than before makes it
    // grow, and start again from silence.
    void setLargestBlockSize (int numSamples);

    // The delay to glide to over 100 ms, one step per sample.
    void setTargetDelayMs (float delayMs);
    float getTargetDelayMs() const noexcept { return delayMs.getTargetValue(); }

    // One block as one stretch (startSegment, then processSegment).
    void process (juce::AudioBuffer<float>& block, int numSamples);

    // Whether the stage runs is decided once per stretch: one that starts at rest at a delay of
    // 0 passes its samples as they are. A stretch may come in several calls.
    void startSegment() noexcept;
    void processSegment (juce::AudioBuffer<float>& block, int startSample, int numSamples);

    // Silence in the ring and no previous sample; clears only the ring's own short length.
    void clear();

    // As preparation leaves it: silence, and the delay at startDelayMs with no glide under way.
    // Allocates nothing.
    void startAfresh (float startDelayMs);

private:
    void sizeRing();

    double sampleRate = 0.0;
    float longestDelayMs = 0.0f;
    int largestBlockSize = 0;
    juce::LinearSmoothedValue<float> delayMs;
    int readIndex = 0;
    int writeIndex = 0;
    int length = 1;
    float previousLeft = 0.0f;
    float previousRight = 0.0f;
    juce::AudioBuffer<float> ring { 2, 1 };
    bool segmentPassesThrough = false;
};
