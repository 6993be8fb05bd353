#pragma once

#include "engine/BackgroundWorker.h"

#include <atomic>
#include <chrono>
#include <thread>

// Keeps a worker's thread busy with a job of its own for as long as it lives: the process's
// background worker as one stuck behind other instances' long builds, or any other (a reverb tail
// stage's thread) as a machine that gives it no time. Nothing else posted to it runs until the
// holder lets go.
class BusyWorker : private BackgroundWorker::Job
{
public:
    BusyWorker() : worker (*processWorker) { hold(); }

    explicit BusyWorker (BackgroundWorker& workerToHold) : worker (workerToHold) { hold(); }

    // Lets go on its own after the given time too: whatever waits for the thread meanwhile waits
    // that long, not for ever.
    BusyWorker (BackgroundWorker& workerToHold, std::chrono::duration<double> longest)
        : worker (workerToHold),
          until (std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration> (longest))
    {
        hold();
    }

    ~BusyWorker() override
    {
        letGo();
        worker.remove (*this);
    }

    void letGo() { release.store (true); }

private:
    void hold()
    {
        worker.add (*this);
        worker.post (*this);
        while (! running.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void run() override
    {
        running.store (true);
        while (! release.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    juce::SharedResourcePointer<BackgroundWorker> processWorker;
    BackgroundWorker& worker;
    std::atomic<bool> running { false };
    std::atomic<bool> release { false };
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
};
