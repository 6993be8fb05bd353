#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// Runs the message thread's queue from a test, which is itself the message thread: callbacks that
// other threads posted (parameter listeners, async updates) are delivered here.
namespace MessagePump
{
    // Delivers whatever arrives for about the given time.
    inline void run (int milliseconds = 5)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Delivers everything posted to the message thread so far: a marker posted behind it comes
    // through last.
    inline void deliverPending()
    {
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        while (! delivered->load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Delivers messages until condition holds, for at most timeoutMilliseconds; returns whether it held.
    template <typename Condition>
    bool runUntil (Condition&& condition, int timeoutMilliseconds = 10000)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > giveUp)
                return false;
            run (1);
        }
        return true;
    }
}
