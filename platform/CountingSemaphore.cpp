/*
 * Wraps a Windows semaphore or a POSIX unnamed semaphore behind one class. The Handle is allocated
 * in the constructor, so the header needs no platform types. Both kinds start at a count of zero,
 * so a wait sleeps until the first post. waitUntil builds on each platform's waitFor.
 */
#include "platform/CountingSemaphore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#if defined(_WIN32)
    #include <windows.h>

struct CountingSemaphore::Handle
{
    // Starts at 0, with posts able to accumulate up to LONG_MAX.
    HANDLE semaphore = CreateSemaphoreW (nullptr, 0, LONG_MAX, nullptr);
};

CountingSemaphore::CountingSemaphore() : handle (new Handle)
{
    if (handle->semaphore == nullptr)
    {
        // The destructor does not run when the constructor throws, so the handle is freed here.
        delete handle;
        throw std::bad_alloc();
    }
}

CountingSemaphore::~CountingSemaphore()
{
    CloseHandle (handle->semaphore);
    delete handle;
}

void CountingSemaphore::post() noexcept
{
    ReleaseSemaphore (handle->semaphore, 1, nullptr);
}

void CountingSemaphore::wait() noexcept
{
    WaitForSingleObject (handle->semaphore, INFINITE);
}

bool CountingSemaphore::waitFor (int milliseconds) noexcept
{
    // A zero or negative timeout only tests for a post, without sleeping.
    return WaitForSingleObject (handle->semaphore, (DWORD) (milliseconds > 0 ? milliseconds : 0)) == WAIT_OBJECT_0;
}

#else
    #include <semaphore.h>
    #include <time.h>

struct CountingSemaphore::Handle
{
    sem_t semaphore;
};

CountingSemaphore::CountingSemaphore() : handle (new Handle)
{
    if (sem_init (&handle->semaphore, 0, 0) != 0)
    {
        delete handle;
        throw std::bad_alloc();
    }
}

CountingSemaphore::~CountingSemaphore()
{
    sem_destroy (&handle->semaphore);
    delete handle;
}

void CountingSemaphore::post() noexcept
{
    sem_post (&handle->semaphore);
}

void CountingSemaphore::wait() noexcept
{
    // A wait cut short by a signal is started again.
    while (sem_wait (&handle->semaphore) != 0 && errno == EINTR)
    {
    }
}

bool CountingSemaphore::waitFor (int milliseconds) noexcept
{
    // Measured on the monotonic clock, so that a change of the wall clock neither ends the wait
    // early nor stretches it.
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    const auto wait = milliseconds > 0 ? (long long) milliseconds : 0LL;
    deadline.tv_sec += (time_t) (wait / 1000);
    // 1500 ms adds 1 s and 500000000 ns; if that pushes nanoseconds past a second, one second is
    // carried over.
    deadline.tv_nsec += (long) ((wait % 1000) * 1000000);
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    for (;;)
    {
        if (sem_clockwait (&handle->semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}
#endif

bool CountingSemaphore::waitUntil (std::chrono::steady_clock::time_point end, int longestMilliseconds) noexcept
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= end)
        return false;

    // Rounded up, so that the last wait before end still sleeps.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - now).count() + 1;
    // With 0.4 ms left, the truncated 0 becomes 1, so the wait still sleeps; longestMilliseconds
    // caps the result.
    return waitFor ((int) std::min ((long long) longestMilliseconds, (long long) left));
}
