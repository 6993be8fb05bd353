// Instances that are not processing wake (almost) nothing: every thread the process has sleeps
// until something is asked of it, but for a heartbeat of JUCE's and the MIDI device watcher. The voluntary context switches of each thread are counted by
// name over two idle seconds, with one instance and with several, while the message thread (this
// one) sleeps until a message arrives, as a host's does.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
    // JUCE's own step of a message loop on Linux: sleeps until a message arrives, then delivers it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
#if defined (__SANITIZE_THREAD__)
    // ThreadSanitizer's own background thread keeps the process's name and wakes ten times a
    // second; in that build it is not held to the rule.
    constexpr bool sanitizerThreadWakes = true;
#else
    constexpr bool sanitizerThreadWakes = false;
#endif

    constexpr int kIdleMilliseconds = 2000;
    // The threads that may wake while nothing is processed, and how often at most in the idle
    // time, however many instances there are. JUCE's timer thread, once any timer has started in
    // the process (the parameters' tree state starts one), looks every 100 ms whether or not a
    // timer runs; a timer of ours would show as more, and as the message thread's wake-ups. The
    // MIDI device watcher, one for the process, looks every two seconds. The message thread
    // wakes for the message that ends the idle time (and perhaps once when its two-second wait
    // for messages runs out just before).
    const std::string kMessageThread = "message thread";
    const std::map<std::string, long> kAllowedWakeUps { { "JUCE Timer", kIdleMilliseconds / 100 + 2 },
                                                        { "MIDI devices", 2 },
                                                        { kMessageThread, 2 } };

    std::string processName()
    {
        std::ifstream comm ("/proc/self/comm");
        std::string name;
        std::getline (comm, name);
        return name;
    }

    // Voluntary context switches so far, summed per thread name; the caller's as the message thread's.
    std::map<std::string, long> contextSwitchesByThreadName()
    {
        std::map<std::string, long> switches;
        const auto self = std::to_string ((long) syscall (SYS_gettid));

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            std::ifstream status ((task.getFullPathName() + "/status").toStdString());
            std::string line, name;
            long count = 0;
            while (std::getline (status, line))
            {
                if (line.rfind ("Name:", 0) == 0)
                    name = juce::String (line.substr (5)).trim().toStdString();
                else if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                    count = std::stol (line.substr (24));
            }

            switches[task.getFileName().toStdString() == self ? kMessageThread : name] += count;
        }

        return switches;
    }

    // Ends the idle time: a thread of its own, started before the threads are counted and joined
    // after, posts a message once the time is up. Meanwhile the message thread sleeps in its loop
    // as a host's does, until a message arrives (MessageManager::runDispatchLoopUntil looks for
    // one every millisecond instead).
    class IdleClock
    {
    public:
        static constexpr const char* threadName = "idle clock";

        explicit IdleClock (int milliseconds)
            : thread ([this, milliseconds]
                      {
                          pthread_setname_np (pthread_self(), threadName);
                          std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
                          juce::MessageManager::callAsync ([flag = rung] { *flag = true; });
                      })
        {
        }

        ~IdleClock() { thread.join(); }

        void runMessageLoopUntilItRings()
        {
            while (! rung->load())
                juce::dispatchNextMessageOnSystemQueue (false);
        }

    private:
        std::shared_ptr<std::atomic<bool>> rung = std::make_shared<std::atomic<bool>> (false);
        std::thread thread;
    };

    using Processor = SaldenoStudioTarnholmAudioProcessor;

    // An instance playing the longest response, so that both tail stages have threads; then no
    // more blocks.
    void playUntilIdle (Processor& processor)
    {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 128;
        auto* type = processor.getParameterList()->at (ParameterIndex::reverbType);
        type->setValueNotifyingHost (type->convertTo0to1 (34.0f));
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        juce::MidiBuffer midi;
        auto block = signals::noise (2, blockSize);
        const auto processNoise = [&] { block = signals::noise (2, blockSize); processor.processBlock (block, midi); };
        ASSERT_TRUE (waitForReverb (processor.getReverb(), processNoise, 60000));
        for (int b = 0; b < 100; ++b)
            processNoise();
    }

    class IdleThreads : public testing::TestWithParam<int>
    {
    };
}

TEST_P (IdleThreads, InstancesThatAreNotProcessingWakeAlmostNothing)
{
    const auto instances = GetParam();
    std::vector<std::unique_ptr<Processor>> processors;
    for (int i = 0; i < instances; ++i)
    {
        processors.push_back (std::make_unique<Processor>());
        playUntilIdle (*processors.back());
    }
    MessagePump::run (300);
    MessagePump::deliverPending();

    IdleClock clock (kIdleMilliseconds);
    auto before = contextSwitchesByThreadName();
    clock.runMessageLoopUntilItRings();
    auto after = contextSwitchesByThreadName();
    before.erase (IdleClock::threadName);
    after.erase (IdleClock::threadName);

    long total = 0;
    std::map<std::string, long> woken;
    for (const auto& [name, count] : after)
    {
        woken[name] = count - (before.count (name) != 0 ? before.at (name) : 0);
        std::cout << "  " << name << ": " << woken[name] << " wake-ups in " << kIdleMilliseconds << " ms\n";
        if (! (sanitizerThreadWakes && name == processName()))
            total += woken[name];
    }

    std::cout << "  " << instances << " instance(s): " << (double) total * 1000.0 / kIdleMilliseconds / instances
              << " wake-ups per instance per second, all threads together\n";

    // The reverb's tail threads and the process's background worker must exist (one each for all
    // instances), and sleep.
    for (const std::string name : { "Reverb tail 1", "Reverb tail 2", "Quellary worker" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (after.count (name), 1u);
    }

    for (const auto& [name, count] : woken)
    {
        if (sanitizerThreadWakes && name == processName())
            continue;

        SCOPED_TRACE (name);
        const auto allowed = kAllowedWakeUps.find (name);
        EXPECT_LE (count, allowed != kAllowedWakeUps.end() ? allowed->second : 0);
    }

    // The threads the instances shared end with the last of them, as a host that unloads the
    // plug-in needs. JUCE's threads are detached: one that has finished its work may still be
    // listed for a moment while the system takes it down, the longer the slower the build.
    processors.clear();
    const std::vector<std::string> shared { "MIDI devices", "Reverb tail 1", "Reverb tail 2", "Quellary worker" };
    const auto anyLeft = [&shared] (const std::map<std::string, long>& threads)
    {
        return std::any_of (shared.begin(), shared.end(), [&threads] (const auto& name) { return threads.count (name) != 0; });
    };
    auto left = contextSwitchesByThreadName();
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
         anyLeft (left) && std::chrono::steady_clock::now() < giveUp;
         left = contextSwitchesByThreadName())
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    for (const auto& name : shared)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (left.count (name), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (Instances, IdleThreads, testing::Values (1, 4),
                          [] (const testing::TestParamInfo<int>& tested) { return std::to_string (tested.param); });
