#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <mutex>

// The embedded impulse responses, decoded once per process and shared by every reverb that
// plays them (reach it through juce::SharedResourcePointer). A response stays decoded while some
// reverb holds it and is freed when the last one lets it go.
class ImpulseResponseCache
{
public:
    static constexpr int numTypes = 34;

    struct Decoded
    {
        juce::AudioBuffer<float> samples;
        float sampleRate = 0.0f;
    };

    // Off the audio thread. The decoded response of a type (1 to numTypes), decoded now unless
    // someone holds it already; nullptr for any other type or a stream that fails to decode. May
    // throw std::bad_alloc.
    std::shared_ptr<const Decoded> acquire (int type);

private:
    std::mutex lock;
    std::array<std::weak_ptr<const Decoded>, numTypes + 1> decoded;
};
