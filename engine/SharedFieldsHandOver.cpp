#include "engine/SharedFieldsHandOver.h"

SharedFieldsHandOver::SharedFieldsHandOver (std::function<Fields()> captureFields,
                                            std::function<void (const Fields&)> applyFields)
    : capture (std::move (captureFields)),
      apply (std::move (applyFields))
{
}

SharedFieldsHandOver::~SharedFieldsHandOver()
{
    stopTimer();
    cancelPendingUpdate();
}

void SharedFieldsHandOver::start (int refreshMilliseconds)
{
    const auto fields = capture();

    {
        const juce::SpinLock::ScopedLockType hold (lock);
        snapshotFields = fields;
    }

    startTimer (refreshMilliseconds);
}

SharedFieldsHandOver::Fields SharedFieldsHandOver::refresh()
{
    // A restore handed over from another thread comes first, so the snapshot never goes back
    // to the fields it replaces.
    handleUpdateNowIfNeeded();

    auto fields = capture();

    const juce::SpinLock::ScopedLockType hold (lock);
    snapshotFields = fields;
    return fields;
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
    apply (fields);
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
        apply (*fields);
        refresh();
    }
}
