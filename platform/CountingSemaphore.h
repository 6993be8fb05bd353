#pragma once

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

    CountingSemaphore (const CountingSemaphore&) = delete;
    CountingSemaphore& operator= (const CountingSemaphore&) = delete;

private:
    struct Handle;
    Handle* handle;
};
