#pragma once

// Counts the calls a real-time block must never make, on the threads marked as running blocks and
// only while counting is on: allocations, mutexes taken, yields and semaphore waits. It replaces
// the program's allocation functions, pthread_mutex_lock and pthread_mutex_trylock, sched_yield
// and sem_wait, sem_timedwait and sem_clockwait: include it in exactly one file of a test program.
// The sanitizers replace these themselves, so under them only the C++ allocations are counted.

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace BlockCallCounter
{
    struct Counts
    {
        int allocations = 0;
        int locks = 0;
        int yields = 0;
        int waits = 0;
    };

    namespace detail
    {
        inline std::atomic<bool> counting { false };
        inline std::atomic<int> allocations { 0 }, locks { 0 }, yields { 0 }, waits { 0 };
        inline thread_local bool runsBlocks = false;

        inline bool countsHere() noexcept { return runsBlocks && counting.load (std::memory_order_relaxed); }

        inline void note (std::atomic<int>& count) noexcept
        {
            if (countsHere())
                count.fetch_add (1, std::memory_order_relaxed);
        }
    }

    // The calling thread is (or is no longer) one that runs blocks.
    inline void markThisThread (bool runsBlocks) noexcept { detail::runsBlocks = runsBlocks; }

    // Counting on or off, for every marked thread.
    inline void setCounting (bool on) noexcept { detail::counting.store (on); }

    inline Counts counts() noexcept
    {
        return { detail::allocations.load(), detail::locks.load(), detail::yields.load(), detail::waits.load() };
    }

    inline void reset() noexcept
    {
        detail::allocations = 0;
        detail::locks = 0;
        detail::yields = 0;
        detail::waits = 0;
    }

    // Whether mutexes, yields and semaphore waits are counted in this build (not under a sanitizer).
    constexpr bool countsThreadCalls()
    {
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && defined (__GLIBC__)
        return true;
#else
        return false;
#endif
    }
}

// Every mutex the program takes (std::mutex, JUCE's CriticalSection, a condition variable's wait)
// comes through here on its way to the C library's own, and every wait on a semaphore (the
// engine's CountingSemaphore among them).
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && defined (__GLIBC__)
namespace BlockCallCounter::detail
{
    // Looked up without a function-local static, whose guard could itself take a mutex.
    template <typename Function>
    Function next (std::atomic<Function>& function, const char* name)
    {
        auto found = function.load();
        if (found == nullptr)
        {
            found = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            function.store (found);
        }
        return found;
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using SemWait = int (*) (sem_t*);
    using SemTimedWait = int (*) (sem_t*, const timespec*);
    using SemClockWait = int (*) (sem_t*, clockid_t, const timespec*);

    inline std::atomic<MutexFunction> nextLock { nullptr };
    inline std::atomic<MutexFunction> nextTryLock { nullptr };
    inline std::atomic<SemWait> nextSemWait { nullptr };
    inline std::atomic<SemTimedWait> nextSemTimedWait { nullptr };
    inline std::atomic<SemClockWait> nextSemClockWait { nullptr };
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using namespace BlockCallCounter::detail;
        note (locks);
        return next (nextLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        using namespace BlockCallCounter::detail;
        note (locks);
        return next (nextTryLock, "pthread_mutex_trylock") (mutex);
    }

    // A thread that waits for others by spinning gives its time away here (a thread pool's join).
    int sched_yield()
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::yields);
        return (int) syscall (SYS_sched_yield);
    }

    int sem_wait (sem_t* semaphore)
    {
        using namespace BlockCallCounter::detail;
        note (waits);
        return next (nextSemWait, "sem_wait") (semaphore);
    }

    int sem_timedwait (sem_t* semaphore, const timespec* deadline)
    {
        using namespace BlockCallCounter::detail;
        note (waits);
        return next (nextSemTimedWait, "sem_timedwait") (semaphore, deadline);
    }

    int sem_clockwait (sem_t* semaphore, clockid_t clock, const timespec* deadline)
    {
        using namespace BlockCallCounter::detail;
        note (waits);
        return next (nextSemClockWait, "sem_clockwait") (semaphore, clock, deadline);
    }
}
#endif

// C++ allocations, everywhere in the program. These take their memory from malloc and give it back
// with free, which the compiler cannot see when it pairs new with delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)
{
    BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
    void* p = nullptr;
    if (posix_memalign (&p, std::max (sizeof (void*), (std::size_t) alignment), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#pragma GCC diagnostic pop

// C allocations (JUCE's audio buffers, SoundTouch), through glibc's own entry points.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && defined (__GLIBC__)
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** p, std::size_t alignment, std::size_t size)
    {
        BlockCallCounter::detail::note (BlockCallCounter::detail::allocations);
        *p = __libc_memalign (alignment, size);
        return *p != nullptr ? 0 : ENOMEM;
    }
}
#endif
