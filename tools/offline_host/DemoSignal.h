#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The short built-in input the offline host renders when it is given no file: a sung-like
// phrase (a bright harmonic tone with vibrato on four notes), the same in both channels.
namespace DemoSignal
{
    constexpr double lengthSeconds = 4.0;

    juce::AudioBuffer<float> make (double sampleRate);
}
