#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// The host's transport as the voices' modulation sees it: read by the processor once per block
// on the audio thread and handed to each voice as a copy, so no voice ever asks the play head.
struct HostPosition
{
    double bpm = 120.0;
    juce::int64 timeInSamples = 0;
    bool isPlaying = false;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;

    // Takes what the host reports. Without a position the record stays as it was; a field the
    // host leaves out, or a tempo or metre that could not drive the modulation, keeps its value.
    void update (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
    {
        if (! position.hasValue())
            return;

        if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm) && *hostBpm > 0.0)
            bpm = *hostBpm;

        if (const auto hostTime = position->getTimeInSamples(); hostTime.hasValue())
            timeInSamples = *hostTime;

        if (const auto signature = position->getTimeSignature(); signature.hasValue()
                                                                  && signature->numerator > 0
                                                                  && signature->denominator > 0)
        {
            timeSignatureNumerator = signature->numerator;
            timeSignatureDenominator = signature->denominator;
        }

        isPlaying = position->getIsPlaying();
    }
};
