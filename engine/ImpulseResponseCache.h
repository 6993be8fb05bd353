#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "engine/PartitionedConvolution.h"
#include "parameters/ReverbTypeNames.h"

// The embedded impulse responses, decoded once per process, and the partitioned forms reverbs
// play them in, each shared by every reverb that uses it (reach the cache through
// juce::SharedResourcePointer). Each stays while some reverb holds it and is freed when the last
// one lets it go.
class ImpulseResponseCache
{
public:
    static constexpr int numTypes = lastReverbType;

    struct Decoded
    {
        juce::AudioBuffer<float> samples;
        float sampleRate = 0.0f;
    };

    // Off the audio thread. The decoded response of a type (1 to numTypes), decoded now unless
    // someone holds it already; nullptr for any other type or a stream that fails to decode. May
    // throw std::bad_alloc.
    std::shared_ptr<const Decoded> acquire (int type);

    // What a partitioned response is made from: the type, its trimmed length and fade, and the
    // rate and maximum block size it plays at.
    struct PlayedForm
    {
        int type, length, fade;
        double sampleRate;
        int blockSize;

        bool operator< (const PlayedForm& other) const
        {
            return std::tie (type, length, fade, sampleRate, blockSize)
                   < std::tie (other.type, other.length, other.fade, other.sampleRate, other.blockSize);
        }
    };

    // Off the audio thread. The partitioned response of that form: the one some reverb holds
    // already, or what build returns (kept for the others, unless it is nullptr).
    std::shared_ptr<const PartitionedConvolution::Response> acquire (const PlayedForm& form,
                                                                     const std::function<std::shared_ptr<const PartitionedConvolution::Response>()>& build);

private:
    std::mutex lock;
    std::array<std::weak_ptr<const Decoded>, numTypes + 1> decoded;
    std::mutex playedLock;
    std::map<PlayedForm, std::weak_ptr<const PartitionedConvolution::Response>> played;
};
