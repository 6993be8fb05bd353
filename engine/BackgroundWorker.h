#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

#include "platform/CountingSemaphore.h"

// The engine's background thread: one per process, shared by every instance (reach it through
// juce::SharedResourcePointer<BackgroundWorker>, or simply hold a BackgroundJob). It sleeps until
// a job is posted and wakes for nothing else. Posting only marks the job and posts a semaphore, so
// the audio thread may post. Jobs run one after another on the worker's thread; a job must never
// wait for the message thread or the audio thread, nor add or remove jobs.
class BackgroundWorker
{
public:
    class Job
    {
    public:
        virtual ~Job() = default;

    protected:
        virtual void run() = 0;

    private:
        friend class BackgroundWorker;
        std::atomic<bool> posted { false };
    };

    // threadName: what the worker's thread is called in debuggers and the process's task list;
    // Linux keeps only names of up to 15 characters. Work with deadlines asks a higher priority.
    // startThread false gives a worker whose thread never runs, as when the system refuses to
    // start one: for tests of the work that must be done without it.
    explicit BackgroundWorker (const juce::String& threadName = "Quellary worker",
                               juce::Thread::Priority priority = juce::Thread::Priority::normal,
                               bool startThread = true);
    ~BackgroundWorker();

    // Any thread: whether the worker's thread runs. When the system would not start it, posted
    // jobs never run: whoever needs their work done (an offline render) does it in place.
    bool isRunning() const noexcept { return running.load(); }

    // Not on the audio thread. A job posted before it was added runs once it is added.
    void add (Job& job);

    // Not on the audio thread. Waits for a run of the job that is under way; after it returns the
    // worker never calls the job again.
    void remove (Job& job);

    // Any thread, the audio thread too: never blocks, allocates or locks. Posts that arrive before
    // the job runs are served by one run; a post while it runs makes it run again.
    void post (Job& job) noexcept;

private:
    struct Thread : juce::Thread
    {
        Thread (BackgroundWorker& w, const juce::String& name) : juce::Thread (name), worker (w) {}
        void run() override;
        BackgroundWorker& worker;
    };

    void runPostedJobs();

    CountingSemaphore wakeUp;
    std::atomic<bool> running { false };
    // Held while jobs run, so that remove waits for a run under way.
    juce::CriticalSection jobsLock;
    juce::Array<Job*> jobs;
    Thread thread;

    JUCE_DECLARE_NON_COPYABLE (BackgroundWorker)
};

// A function registered with the process's worker for the lifetime of this object. Declare it
// after everything the function touches, so that it is removed (and a run under way finished)
// before they go.
class BackgroundJob : private BackgroundWorker::Job
{
public:
    explicit BackgroundJob (std::function<void()> workToRun);
    ~BackgroundJob() override;

    // Any thread, the audio thread too.
    void post() noexcept { worker->post (*this); }

    // Any thread: whether the worker that runs this job has a thread running.
    bool isWorkerRunning() const noexcept { return worker->isRunning(); }

private:
    void run() override { work(); }

    std::function<void()> work;
    juce::SharedResourcePointer<BackgroundWorker> worker;

    JUCE_DECLARE_NON_COPYABLE (BackgroundJob)
};
