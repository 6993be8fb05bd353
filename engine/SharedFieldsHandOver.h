#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

#include "engine/PluginState.h"

// Hands the editor's shared fields between the message thread, which owns them, and a host that
// saves or restores from another thread: a snapshot the message thread keeps fresh for saves, and
// a restore the message thread applies (the latest one). Neither side waits for the other beyond
// a few copies under a spin lock.
class SharedFieldsHandOver : private juce::AsyncUpdater, private juce::Timer
{
public:
    using Fields = PluginState::SharedFields;

    // capture reads the fields and apply sets them; both run on the message thread only.
    SharedFieldsHandOver (std::function<Fields()> capture, std::function<void (const Fields&)> apply);
    ~SharedFieldsHandOver() override;

    // Takes the first snapshot and keeps it fresh every refreshMilliseconds.
    void start (int refreshMilliseconds);

    // Message thread: a restore handed over first, then the fields as they are now, which become
    // the snapshot.
    Fields refresh();

    // Any thread: the fields as the message thread last saw them, or as last handed over.
    Fields snapshot() const;

    // Message thread: sets the fields now, dropping a restore handed over before.
    void applyNow (const Fields& fields);

    // Any other thread: the message thread will set these fields; saves see them at once.
    void handOver (const Fields& fields);

private:
    void handleAsyncUpdate() override;
    void timerCallback() override { refresh(); }

    std::function<Fields()> capture;
    std::function<void (const Fields&)> apply;
    juce::SpinLock lock;
    Fields snapshotFields;
    std::optional<Fields> pending;

    JUCE_DECLARE_NON_COPYABLE (SharedFieldsHandOver)
};
