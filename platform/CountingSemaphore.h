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

    CountingSemaphore (const CountingSemaphore&) = delete;
    CountingSemaphore& operator= (const CountingSemaphore&) = delete;

private:
    struct Handle;
    Handle* handle;
};
