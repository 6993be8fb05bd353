#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

#include "engine/PluginState.h"

// Hands the editor's shared fields between the message thread, which owns them, and a host that
// saves or restores from another thread: a snapshot the message thread takes again whenever a
// field changes, for saves, and a restore the message thread applies (the latest one). Neither
// side waits for the other beyond a few copies under a spin lock.
class SharedFieldsHandOver : private juce::AsyncUpdater
{
public:
    using Fields = PluginState::SharedFields;

    // capture reads the fields and apply sets them; both run on the message thread only.
    SharedFieldsHandOver (std::function<Fields()> capture, std::function<void (const Fields&)> apply);
    ~SharedFieldsHandOver() override;

    // Takes the first snapshot; from now on fieldsChanged keeps it fresh. Called once the fields
    // and everything capture reads exist.
    void start();

    // Message thread: whoever writes a shared field (the editor's components, the preset store)
    // calls this after the write, so that a save from another thread sees it at once. Every
    // instance takes its snapshot again: a few copies, and writes come from a click, not a drag.
    // On any other thread it does nothing: only the message thread's writes need announcing.
    static void fieldsChanged();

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
    // Captures the fields into the snapshot, unless a restore is on its way: until the message
    // thread applies it, saves see the restored fields, which replace whatever was written.
    void takeSnapshot();
    void keepAsSnapshot (const Fields& fields);
    void applyWhole (const Fields& fields);

    std::function<Fields()> capture;
    std::function<void (const Fields&)> apply;
    juce::SpinLock lock;
    Fields snapshotFields;
    std::optional<Fields> pending;
    // Message thread only.
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE (SharedFieldsHandOver)
};
