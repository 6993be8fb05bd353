#pragma once

#include <chrono>

// A counting semaphore of the operating system's. post() neither blocks, allocates nor takes a
// lock in user space, so the audio thread may use it to wake a background thread; wait() sleeps
// until a post arrives. (juce::WaitableEvent takes a mutex to signal, which the audio thread must
// not.)
class CountingSemaphore
{
public:
    CountingSemaphore();
    ~CountingSemaphore();

    // Any thread, the audio thread too.
    void post() noexcept;

    // Sleeps until a post is there and takes it.
    void wait() noexcept;

    // Sleeps until a post is there and takes it, or until the time is up: true when it took one.
    // Not on the audio thread in real time; work that may wait there (an offline render) waits
    // this way, so a thread that never answers cannot hang the host.
    bool waitFor (int milliseconds) noexcept;

    // As waitFor, for no longer than longestMilliseconds and never past end: a caller that looks
    // again at what it waits for every so often, until a deadline. False at once when end has
    // passed.
    bool waitUntil (std::chrono::steady_clock::time_point end, int longestMilliseconds) noexcept;

    CountingSemaphore (const CountingSemaphore&) = delete;
    CountingSemaphore& operator= (const CountingSemaphore&) = delete;

private:
    struct Handle;
    Handle* handle;
};
