#include "engine/SharedFieldsHandOver.h"

namespace
{
    // Every started hand-over of the process. The lock lets an instance go on another thread
    // while the message thread refreshes the others.
    struct StartedHandOvers
    {
        juce::CriticalSection lock;
        juce::Array<SharedFieldsHandOver*> handOvers;
    };

    StartedHandOvers& startedHandOvers()
    {
        static StartedHandOvers started;
        return started;
    }

    bool isMessageThread()
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
    }
}

SharedFieldsHandOver::SharedFieldsHandOver (std::function<Fields()> captureFields,
                                            std::function<void (const Fields&)> applyFields)
    : capture (std::move (captureFields)),
      apply (std::move (applyFields))
{
}

SharedFieldsHandOver::~SharedFieldsHandOver()
{
    {
        auto& started = startedHandOvers();
        const juce::ScopedLock hold (started.lock);
        started.handOvers.removeFirstMatchingValue (this);
    }

    cancelPendingUpdate();
}

void SharedFieldsHandOver::start()
{
    takeSnapshot();

    auto& started = startedHandOvers();
    const juce::ScopedLock hold (started.lock);
    started.handOvers.addIfNotAlreadyThere (this);
}

void SharedFieldsHandOver::fieldsChanged()
{
    if (! isMessageThread())
        return;

    auto& started = startedHandOvers();
    const juce::ScopedLock hold (started.lock);

    for (auto* handOver : started.handOvers)
        handOver->takeSnapshot();
}

SharedFieldsHandOver::Fields SharedFieldsHandOver::refresh()
{
    // A restore handed over from another thread comes first, so the snapshot never goes back
    // to the fields it replaces.
    handleUpdateNowIfNeeded();

    const auto fields = capture();
    keepAsSnapshot (fields);
    return fields;
}

void SharedFieldsHandOver::takeSnapshot()
{
    // The writes of a restore being applied are announced one by one; the snapshot waits for
    // the whole restore.
    if (applying)
        return;

    {
        const juce::SpinLock::ScopedLockType hold (lock);
        if (pending.has_value())
            return;
    }

    keepAsSnapshot (capture());
}

void SharedFieldsHandOver::keepAsSnapshot (const Fields& fields)
{
    // A restore handed over meanwhile stays what saves see until the message thread applies it.
    const juce::SpinLock::ScopedLockType hold (lock);
    if (! pending.has_value())
        snapshotFields = fields;
}

SharedFieldsHandOver::Fields SharedFieldsHandOver::snapshot() const
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return snapshotFields;
}

void SharedFieldsHandOver::applyNow (const Fields& fields)
{
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        pending.reset();
    }

    cancelPendingUpdate();
    applyWhole (fields);
    refresh();
}

void SharedFieldsHandOver::handOver (const Fields& fields)
{
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        pending = fields;
        snapshotFields = fields;
    }

    triggerAsyncUpdate();
}

void SharedFieldsHandOver::handleAsyncUpdate()
{
    std::optional<Fields> fields;

    {
        const juce::SpinLock::ScopedLockType hold (lock);
        fields.swap (pending);
    }

    if (fields.has_value())
    {
        applyWhole (*fields);
        refresh();
    }
}

void SharedFieldsHandOver::applyWhole (const Fields& fields)
{
    const juce::ScopedValueSetter<bool> whileApplying (applying, true);
    apply (fields);
}
