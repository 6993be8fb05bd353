/*
 * Runs registered jobs on one thread: post sets a job's flag and posts the semaphore; the thread
 * wakes and, under jobsLock, runs each job whose flag it clears. BackgroundJob adds itself to the
 * shared worker when built and removes itself when destroyed.
 */
#include "engine/BackgroundWorker.h"

BackgroundWorker::BackgroundWorker (const juce::String& threadName, juce::Thread::Priority priority, bool startThread)
    : thread (*this, threadName)
{
    // With startThread false, the thread is never started and running stays false.
    running = startThread && thread.startThread (priority);
}

BackgroundWorker::~BackgroundWorker()
{
    running = false;
    thread.signalThreadShouldExit();
    // Wakes the waiting thread so that it sees the exit flag; otherwise the unbounded wait below
    // never returns.
    wakeUp.post();
    thread.waitForThreadToExit (-1);
}

void BackgroundWorker::add (Job& job)
{
    {
        const juce::ScopedLock lock (jobsLock);
        jobs.addIfNotAlreadyThere (&job);
    }

    // A wake-up served before this add skipped the job and left its flag set, so it is posted
    // again.
    if (job.posted.load())
        wakeUp.post();
}

void BackgroundWorker::remove (Job& job)
{
    const juce::ScopedLock lock (jobsLock);
    jobs.removeFirstMatchingValue (&job);
}

void BackgroundWorker::post (Job& job) noexcept
{
    // A job already marked has a wake-up on its way that has not reached it yet.
    if (! job.posted.exchange (true))
        wakeUp.post();
}

void BackgroundWorker::runPostedJobs()
{
    const juce::ScopedLock lock (jobsLock);

    for (int i = 0; i < jobs.size(); ++i)
    {
        auto* job = jobs.getUnchecked (i);

        // Clearing the flag before the run lets a post during the run wake the thread for another
        // run.
        if (! job->posted.exchange (false))
            continue;

        // Nothing a job throws may end the host's process.
        try
        {
            job->run();
        }
        catch (...)
        {
        }
    }
}

void BackgroundWorker::Thread::run()
{
    for (;;)
    {
        worker.wakeUp.wait();

        if (threadShouldExit())
            return;

        worker.runPostedJobs();
    }
}

BackgroundJob::BackgroundJob (std::function<void()> workToRun) : work (std::move (workToRun))
{
    worker->add (*this);
}

BackgroundJob::~BackgroundJob()
{
    worker->remove (*this);
}
