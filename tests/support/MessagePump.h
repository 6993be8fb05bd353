#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own step of its message loop (defined in juce_events).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Runs what was posted to the message thread until nothing is left: attachment updates from other
// threads, a text field's Return and Escape, timers that have come due.
inline void deliverPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
