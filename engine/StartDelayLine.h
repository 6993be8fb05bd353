#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Delays a person's pitch-shifted signal by its Start Delay plus up to 20 ms more the farther
// the person stands, with a faint feedback echo. Runs once per block, in place, on the voice's
// two channels.
class StartDelayLine
{
public:
    // What the farthest person (Distance 0) waits on top of its Start Delay.
    static constexpr float farthestExtraDelayMs = 20.0f;

    StartDelayLine (juce::RangedAudioParameter& startDelayParameter, juce::RangedAudioParameter& distanceParameter);

    void prepare (double sampleRate);
    void setBlockSize (int newBlockSize);
    void process (juce::AudioBuffer<float>& buffer);

    // Silences the ring and the echo after the voice has faded into bypass; clears only the
    // ring's own short length, never allocates.
    void reset();

    // As preparation leaves it: silence, no echo, and the delay at the parameters with no glide
    // under way. Never allocates.
    void startAfresh();

private:
    float delayForParameters (float startDelay, float distance) const noexcept;
    float currentStartDelayMs() const;
    float currentDistance() const;
    double longestDelayMs() const;
    void sizeRing();
    void clearRing();

    int blockSize = 0;
    int largestBlockSize = 0;
    int readIndex = 0;
    int writeIndex = 0;
    int length = 0;
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    double sampleRate = 0.0;
    juce::RangedAudioParameter* startDelayParameter;
    juce::LinearSmoothedValue<float> delayMs;
    // As long as the longest delay plus one block, so that clearing it stays cheap.
    juce::AudioBuffer<float> buffer;
    juce::RangedAudioParameter* distanceParameter;
    float distanceDelayMs = farthestExtraDelayMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartDelayLine)
};
