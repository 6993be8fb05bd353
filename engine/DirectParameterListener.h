#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Calls a function with a parameter's new value, in the parameter's own units, on the thread that
// changed it. For callbacks that only store into atomics: unlike JUCE's ParameterAttachment it
// never posts to the message thread, which from the audio thread (the MIDI note mapping) would
// allocate there. Removes itself from the parameter when destroyed.
class DirectParameterListener : private juce::AudioProcessorParameter::Listener
{
public:
    DirectParameterListener (juce::RangedAudioParameter& parameterToFollow, std::function<void (float)> onChange)
        : parameter (parameterToFollow), callback (std::move (onChange))
    {
        parameter.addListener (this);
    }

    ~DirectParameterListener() override { parameter.removeListener (this); }

private:
    void parameterValueChanged (int, float newValue) override { callback (parameter.convertFrom0to1 (newValue)); }
    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> callback;

    JUCE_DECLARE_NON_COPYABLE (DirectParameterListener)
};
