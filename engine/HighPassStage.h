#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

#include "engine/SmoothedBiquad.h"

// The high-pass in front of the persons: 120 Hz on both channels while its switch is on. While it
// is off the filter keeps its state and its coefficients.
class HighPassStage
{
public:
    explicit HighPassStage (juce::RangedAudioParameter& switchParameter);

    // Starts afresh at the rate (reset).
    void prepare (double sampleRate);
    // The filter as preparation leaves it: nothing of what it filtered before, at its design with
    // no glide. Allocates nothing.
    void reset();
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    // The filter at the current rate; none before a rate is known.
    std::optional<BiquadCoefficients> design() const;
    void updateCoefficients();

    juce::RangedAudioParameter& onOff;
    double sampleRate = 0.0;
    std::unique_ptr<SmoothedBiquad> filter = std::make_unique<SmoothedBiquad> (2);
};
