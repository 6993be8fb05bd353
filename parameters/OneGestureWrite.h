#pragma once

#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// A click, a toggle or a typed value reaches the host as one complete change gesture: hosts that
// record automation in touch or latch mode, and hosts that keep an undo history, drop or
// mis-record a value written outside a gesture.
inline void writeAsOneGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

// Several parameters one action changes together reach the host as one edit: every gesture
// begins before the first value is written and ends after the last. `write` writes the values.
template <typename Write>
void writeAsOneGesture (const std::vector<juce::RangedAudioParameter*>& parameters, Write&& write)
{
    for (auto* parameter : parameters)
        parameter->beginChangeGesture();

    write();

    for (auto* parameter : parameters)
        parameter->endChangeGesture();
}

// The values a click sets, in the order it writes them.
using GestureWrites = std::vector<std::pair<juce::RangedAudioParameter*, float>>;

inline void writeAsOneGesture (const GestureWrites& writes)
{
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto& write : writes)
        parameters.push_back (write.first);

    writeAsOneGesture (parameters, [&writes]
    {
        for (const auto& [parameter, normalisedValue] : writes)
            parameter->setValueNotifyingHost (normalisedValue);
    });
}
