#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO made where a test wants a file (whatever was there goes), and a guard for code that may
// wait to open it for good: should the code not have returned after a generous bound, the guard
// opens the FIFO for writing again and again, which lets an open for reading return, and reports
// the code as hung. So a test fails instead of holding up the run. Linux only, as the unit tests.
class Fifo
{
public:
    explicit Fifo (std::string pathToUse) : path (std::move (pathToUse))
    {
        ::unlink (path.c_str());
        made = ::mkfifo (path.c_str(), 0600) == 0;
    }

    // Removes the FIFO, unless the code under test has put a file in its place.
    ~Fifo()
    {
        struct stat status {};
        if (::lstat (path.c_str(), &status) == 0 && S_ISFIFO (status.st_mode))
            ::unlink (path.c_str());
    }

    bool wasMade() const { return made; }

    // True when the code returned without the guard's help. Runs on the calling thread.
    bool returnsUnaided (const std::function<void()>& code, std::chrono::seconds bound = std::chrono::seconds (60)) const
    {
        std::mutex mutex;
        std::condition_variable finished;
        auto done = false;
        auto helped = false;

        std::thread guard ([&]
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (finished.wait_for (lock, bound, [&] { return done; }))
                return;

            helped = true;

            while (! done)
            {
                lock.unlock();
                const auto writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer != -1)
                    ::close (writer);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
                lock.lock();
            }
        });

        code();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        guard.join();
        return ! helped;
    }

    Fifo (const Fifo&) = delete;
    Fifo& operator= (const Fifo&) = delete;

private:
    std::string path;
    bool made = false;
};
