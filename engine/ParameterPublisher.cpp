#include "engine/ParameterPublisher.h"

#include "engine/DirectParameterListener.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr float kNothingWaiting = std::numeric_limits<float>::quiet_NaN();
}

ParameterPublisher::ParameterPublisher (const std::vector<juce::RangedAudioParameter*>& parametersToPublish)
    : parameters (parametersToPublish),
      pending (std::make_unique<std::atomic<float>[]> (parametersToPublish.size()))
{
    static_assert (std::atomic<float>::is_always_lock_free, "the block must not lock to publish");

    for (size_t i = 0; i < parameters.size(); ++i)
        pending[i].store (kNothingWaiting);
}

ParameterPublisher::~ParameterPublisher()
{
    cancelPendingUpdate();
}

void ParameterPublisher::publish (size_t index, float normalised) noexcept
{
    if (index >= parameters.size())
        return;

    // Nothing to do when the value is on its way already, or, with nothing on its way, when the
    // parameter has it. A value the message thread has just taken but not yet set may be asked
    // for once more: the parameter ends up with the latest either way.
    const auto waiting = pending[index].load();
    if (std::isnan (waiting) ? parameters[index]->getValue() == normalised : waiting == normalised)
        return;

    pending[index].store (normalised);
    wakeMessageThread.post();
}

void ParameterPublisher::publishPending()
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const juce::ScopedLock hold (publishing);
        const auto value = pending[i].exchange (kNothingWaiting);

        // The engine's own listeners take no notice: the voices follow the mapping directly, and
        // may have moved on since this value was chosen.
        if (!std::isnan (value) && parameters[i]->getValue() != value)
        {
            const DirectParameterListener::Echo echo (*parameters[i]);
            parameters[i]->setValueNotifyingHost (value);
        }
    }
}

void ParameterPublisher::discardPending()
{
    const juce::ScopedLock hold (publishing);
    discardPendingNow();
}

void ParameterPublisher::discardPendingNow() noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        pending[i].store (kNothingWaiting);
}

bool ParameterPublisher::hasPending() const noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (!std::isnan (pending[i].load()))
            return true;

    return false;
}
