#include "platform/CountingSemaphore.h"

#include <cerrno>
#include <climits>
#include <new>

#if defined(_WIN32)
    #include <windows.h>

struct CountingSemaphore::Handle
{
    HANDLE semaphore = CreateSemaphoreW (nullptr, 0, LONG_MAX, nullptr);
};

CountingSemaphore::CountingSemaphore() : handle (new Handle)
{
    if (handle->semaphore == nullptr)
    {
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

#else
    #include <semaphore.h>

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
    while (sem_wait (&handle->semaphore) != 0 && errno == EINTR)
    {
    }
}
#endif
