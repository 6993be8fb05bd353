#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/BackgroundWorker.h"

// Hands values the audio thread chose for parameters (the MIDI note mapping's Transpos and Bypass)
// to the message thread, which sets them for the host and the editor. The audio thread only stores
// the latest value per parameter and posts the background worker, which wakes the message thread:
// no lock, allocation or system call in the block.
class ParameterPublisher : private juce::AsyncUpdater
{
public:
    explicit ParameterPublisher (const std::vector<juce::RangedAudioParameter*>& parametersToPublish);
    ~ParameterPublisher() override;

    // Any thread, the audio thread too: the parameter at index should take this normalised value;
    // a later value for the same parameter replaces one not yet published. Cheap when the
    // parameter has the value already.
    void publish (size_t index, float normalised) noexcept;

    // Any thread: whether a value still waits for the message thread.
    bool hasPending() const noexcept;

    // Not on the audio thread: forgets every value still waiting (a restored state or a new
    // preparation makes them stale). A value the message thread is setting now is set before this
    // returns; none is set after.
    void discardPending();

    // Any thread, the audio thread too: forgets every value still waiting, without a lock. A value
    // the message thread has begun to set at this moment is still set.
    void discardPendingNow() noexcept;

private:
    // Message thread: sets every value waiting, now.
    void publishPending();
    void handleAsyncUpdate() override { publishPending(); }

    std::vector<juce::RangedAudioParameter*> parameters;
    // Held by the message thread while it sets a value, and by discardPending.
    juce::CriticalSection publishing;
    // One slot per parameter; NaN while nothing waits.
    std::unique_ptr<std::atomic<float>[]> pending;
    // Declared last: removed from the worker before the rest goes.
    BackgroundJob wakeMessageThread{ [this] { triggerAsyncUpdate(); } };

    JUCE_DECLARE_NON_COPYABLE (ParameterPublisher)
};
