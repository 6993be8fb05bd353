#pragma once

#include <functional>

// How many MIDI input devices the system offers. Asking the system is slow and not real-time
// safe, so the count is refreshed off the audio thread and the audio thread only reads it.
namespace MidiInputDevices
{
    // The last refreshed count; safe to call from any thread.
    int count() noexcept;

    // Asks the system (or the query installed below) again. Not for the audio thread.
    void refresh();

    // Replaces the system query, e.g. in tests that need "one device" or "none"; an empty
    // function restores the system query. Refreshes the count at once.
    void setQuery (std::function<int()> query);

    // Keeps the count fresh, so that a device plugged in later is seen, while any started watcher
    // exists. The system tells JUCE of no new device, so it is asked every two seconds, by one
    // thread for the whole process however many watchers there are; it ends with the last one.
    class Watcher
    {
    public:
        Watcher() = default;
        ~Watcher();

        // Refreshes the count now and keeps it fresh from then on; a second call only refreshes.
        // Not for the audio thread.
        void start();

        Watcher (const Watcher&) = delete;
        Watcher& operator= (const Watcher&) = delete;

    private:
        bool started = false;
    };
}
