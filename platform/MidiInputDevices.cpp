/*
 * Keeps a process-wide count of MIDI input devices. refresh asks the installed query or the system
 * under queryLock, and stores the result in an atomic that count reads without locking. Watchers
 * share one background thread, reference-counted under watchersLock. The first started watcher
 * creates it, the last destroyed one ends it, and it refreshes every two seconds until asked to
 * exit.
 */
#include "platform/MidiInputDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace
{
    constexpr int kRefreshMilliseconds = 2000;
    constexpr int kStopTimeoutMilliseconds = 10000;

    // Starts at 0, so count reports no device until the first refresh.
    std::atomic<int> lastCount { 0 };
    std::mutex queryLock;
    std::function<int()> customQuery;

    int askSystem()
    {
        return juce::MidiInput::getAvailableDevices().size();
    }

    // Sleeps between two looks at the system; woken early only to end.
    class WatchingThread : public juce::Thread
    {
    public:
        WatchingThread() : juce::Thread ("MIDI devices") {}

        ~WatchingThread() override
        {
            signalThreadShouldExit();
            // Wakes the wait in run at once, so stopping need not sit out the two-second sleep.
            notify();
            stopThread (kStopTimeoutMilliseconds);
        }

        void run() override
        {
            while (! threadShouldExit())
            {
                wait (kRefreshMilliseconds);
                // Checked again after waking, since the destructor's notify also ends the wait.
                if (! threadShouldExit())
                    MidiInputDevices::refresh();
            }
        }
    };

    std::mutex watchersLock;
    int startedWatchers = 0;
    std::unique_ptr<WatchingThread> watchingThread;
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

    void Watcher::start()
    {
        refresh();

        // A watcher counts once toward startedWatchers however often start is called.
        if (started)
            return;

        started = true;
        const std::lock_guard<std::mutex> lock (watchersLock);
        if (startedWatchers++ == 0)
        {
            watchingThread = std::make_unique<WatchingThread>();
            watchingThread->startThread();
        }
    }

    Watcher::~Watcher()
    {
        if (! started)
            return;

        std::unique_ptr<WatchingThread> last;

        {
            const std::lock_guard<std::mutex> lock (watchersLock);
            if (--startedWatchers == 0)
                last = std::move (watchingThread);
        }

        // Ended outside the lock: a watcher started meanwhile starts a thread of its own.
        last.reset();
    }
}
