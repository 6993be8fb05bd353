#pragma once

#include "engine/BackgroundWorker.h"

#include <atomic>
#include <chrono>
#include <thread>

// Keeps the process's background worker busy with a job of its own for as long as it lives, as a
// worker stuck behind other instances' long builds would be: nothing else posted to it runs until
// the holder lets go.
class BusyWorker
{
public:
    BusyWorker()
    {
        job.post();
        while (! running.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    ~BusyWorker() { letGo(); }

    void letGo() { release.store (true); }

private:
    std::atomic<bool> running { false };
    std::atomic<bool> release { false };
    BackgroundJob job { [this]
                        {
                            running.store (true);
                            while (! release.load())
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                        } };
};
