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

    // While one lives, what its thread sets of this parameter only tells the host and the editor of
    // a value the engine has already taken (the MIDI note mapping's choices): no callback for it on
    // that thread runs, so the engine never goes back to a value that was current when the message
    // thread was asked to pass it on but may be stale by the time it does. Other parameters, and
    // other threads, are heard as ever.
    class Echo
    {
    public:
        explicit Echo (const juce::AudioProcessorParameter& echoedParameter) noexcept
            : previous (echoed())
        {
            echoed() = &echoedParameter;
        }

        ~Echo() { echoed() = previous; }

        Echo (const Echo&) = delete;
        Echo& operator= (const Echo&) = delete;

    private:
        const juce::AudioProcessorParameter* previous;
    };

private:
    static const juce::AudioProcessorParameter*& echoed() noexcept
    {
        static thread_local const juce::AudioProcessorParameter* current = nullptr;
        return current;
    }

    void parameterValueChanged (int, float newValue) override
    {
        if (echoed() != &parameter)
            callback (parameter.convertFrom0to1 (newValue));
    }

    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> callback;

    JUCE_DECLARE_NON_COPYABLE (DirectParameterListener)
};
