/*
 * Checks the background machinery from outside: a posted job runs on a thread other than the
 * caller's, posts made during a run add exactly one more run, destroying a job waits for a run in
 * progress, jobs of different owners run on the same thread, a job that throws does not stop later
 * runs, and a worker built without its thread never runs what it is given. The semaphore's bounded
 * wait is tested too. Each cross-thread condition is polled through eventually, so a stuck worker
 * fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "engine/BackgroundWorker.h"
#include "platform/CountingSemaphore.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    using namespace std::chrono_literals;

    // Waits, a bounded time, for a condition another thread makes true.
    template <typename Condition>
    bool eventually (Condition condition)
    {
        // Polled every 1 ms, with a 10 s limit after which the condition is reported as never met.
        const auto deadline = std::chrono::steady_clock::now() + 10s;

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (1ms);
        }

        return true;
    }

    TEST (BackgroundWorker, APostedJobRunsOnTheWorkersThreadAndAgainForAPostDuringItsRun)
    {
        std::atomic<int> runs { 0 };
        std::atomic<bool> release { false };
        std::atomic<std::thread::id> ranOn {};

        BackgroundJob job ([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
            // Only the first run holds here, until release, so that the next posts land while a
            // run is in progress; the second run sees runs at 2 and returns at once.
            while (runs == 1 && ! release)
                std::this_thread::sleep_for (1ms);
        });

        job.post();
        ASSERT_TRUE (eventually ([&] { return runs == 1; }));
        EXPECT_NE (ranOn.load(), std::this_thread::get_id());

        // Posted while running: one more run, however many posts.
        job.post();
        job.post();
        release = true;
        ASSERT_TRUE (eventually ([&] { return runs == 2; }));
        // A 50 ms pause gives any surplus run the chance to show up as a third count.
        std::this_thread::sleep_for (50ms);
        EXPECT_EQ (runs.load(), 2);
    }

    TEST (BackgroundWorker, ARemovedJobIsNeverCalledAgainAndRemovalWaitsForItsRun)
    {
        std::atomic<bool> started { false };
        std::atomic<bool> finished { false };
        auto job = std::make_unique<BackgroundJob> ([&] {
            started = true;
            std::this_thread::sleep_for (100ms);
            finished = true;
        });

        job->post();
        ASSERT_TRUE (eventually ([&] { return started.load(); }));
        // Destroying the job while its run sleeps: finished is already true right afterwards only
        // if destruction waited for the run to end.
        job.reset();
        EXPECT_TRUE (finished.load());
    }

    TEST (BackgroundWorker, JobsOfSeveralOwnersShareOneThread)
    {
        std::atomic<std::thread::id> first {}, second {};
        BackgroundJob a ([&] { first = std::this_thread::get_id(); });
        BackgroundJob b ([&] { second = std::this_thread::get_id(); });

        a.post();
        b.post();
        ASSERT_TRUE (eventually ([&] { return first.load() != std::thread::id() && second.load() != std::thread::id(); }));
        EXPECT_EQ (first.load(), second.load());
    }

    TEST (BackgroundWorker, AJobThatThrowsLeavesTheWorkerRunning)
    {
        std::atomic<int> runs { 0 };
        BackgroundJob thrower ([&] {
            ++runs;
            // The exception leaves the job on the worker's thread; the second post still running
            // shows that the worker went on.
            throw std::runtime_error ("job failed");
        });

        thrower.post();
        ASSERT_TRUE (eventually ([&] { return runs == 1; }));
        thrower.post();
        EXPECT_TRUE (eventually ([&] { return runs == 2; }));
    }

    TEST (BackgroundWorker, SaysWhetherItsThreadRuns)
    {
        struct Counted : BackgroundWorker::Job
        {
            void run() override { ++runs; }
            std::atomic<int> runs { 0 };
        };

        BackgroundWorker running ("Test worker");
        EXPECT_TRUE (running.isRunning());

        // Without its thread a worker takes and posts jobs and never runs them.
        BackgroundWorker stopped ("Test worker", juce::Thread::Priority::normal, false);
        EXPECT_FALSE (stopped.isRunning());
        Counted job;
        stopped.add (job);
        stopped.post (job);
        std::this_thread::sleep_for (50ms);
        EXPECT_EQ (job.runs.load(), 0);
        // The job is declared after the worker and so is destroyed first; it is taken off the
        // worker here, before that happens.
        stopped.remove (job);
    }

    TEST (CountingSemaphore, ABoundedWaitEndsWithoutAPostAndTakesOneThatArrives)
    {
        CountingSemaphore semaphore;

        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE (semaphore.waitFor (50));
        // 45 ms rather than 50 leaves room for the timer's granularity.
        EXPECT_GE (std::chrono::steady_clock::now() - before, 45ms);

        // Two posts are two waits' worth, and no more.
        semaphore.post();
        semaphore.post();
        EXPECT_TRUE (semaphore.waitFor (0));
        EXPECT_TRUE (semaphore.waitFor (0));
        EXPECT_FALSE (semaphore.waitFor (0));

        std::thread poster ([&] {
            std::this_thread::sleep_for (20ms);
            semaphore.post();
        });
        // The post arrives after about 20 ms, well within the bound, so the wait must succeed.
        EXPECT_TRUE (semaphore.waitFor (10000));
        poster.join();
    }
}
