#include "platform/MidiInputDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <mutex>

namespace
{
    std::atomic<int> lastCount { 0 };
    std::mutex queryLock;
    std::function<int()> customQuery;

    int askSystem()
    {
        return juce::MidiInput::getAvailableDevices().size();
    }
}

namespace MidiInputDevices
{
    int count() noexcept
    {
        return lastCount.load (std::memory_order_relaxed);
    }

    void refresh()
    {
        const std::lock_guard<std::mutex> lock (queryLock);
        lastCount.store (customQuery ? customQuery() : askSystem(), std::memory_order_relaxed);
    }

    void setQuery (std::function<int()> query)
    {
        {
            const std::lock_guard<std::mutex> lock (queryLock);
            customQuery = std::move (query);
        }
        refresh();
    }
}
