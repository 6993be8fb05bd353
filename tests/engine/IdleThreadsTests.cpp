// An instance that is not processing wakes no thread: every thread the process has sleeps until
// something is asked of it. The voluntary context switches of each thread are counted by name
// over two idle seconds.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>

namespace
{
    using namespace std::chrono_literals;

#if defined (__SANITIZE_THREAD__)
    // ThreadSanitizer's own background thread keeps the process's name and wakes ten times a
    // second; in that build it is not held to the rule.
    constexpr bool sanitizerThreadWakes = true;
#else
    constexpr bool sanitizerThreadWakes = false;
#endif

    std::string processName()
    {
        std::ifstream comm ("/proc/self/comm");
        std::string name;
        std::getline (comm, name);
        return name;
    }

    // Voluntary context switches so far, summed per thread name, of every thread but the caller.
    std::map<std::string, long> contextSwitchesByThreadName()
    {
        std::map<std::string, long> switches;
        const auto self = std::to_string ((long) syscall (SYS_gettid));

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            if (task.getFileName().toStdString() == self)
                continue;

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

            switches[name] += count;
        }

        return switches;
    }
}

TEST (IdleThreads, AnInstanceThatIsNotProcessingWakesNothing)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
    SaldenoStudioTarnholmAudioProcessor processor;
    auto* type = processor.getParameterList()->at (ParameterIndex::reverbType);
    type->setValueNotifyingHost (type->convertTo0to1 (34.0f));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    // The longest response playing, so that both tail stages have threads; then no more blocks.
    juce::MidiBuffer midi;
    auto block = signals::noise (2, blockSize);
    const auto processNoise = [&] { block = signals::noise (2, blockSize); processor.processBlock (block, midi); };
    ASSERT_TRUE (waitForReverb (processor.getReverb(), processNoise, 60000));
    for (int b = 0; b < 100; ++b)
        processNoise();
    MessagePump::run (300);

    const auto before = contextSwitchesByThreadName();
    std::this_thread::sleep_for (2s);
    const auto after = contextSwitchesByThreadName();

    for (const auto& [name, count] : after)
    {
        const auto woken = count - (before.count (name) != 0 ? before.at (name) : 0);
        std::cout << "  " << name << ": " << woken << " wake-ups in 2 s\n";
    }

    // The reverb's tail threads and the process's background worker must exist, and no thread may
    // wake but JUCE's timer thread, which serves the message thread's timers (in a host the
    // message thread runs anyway).
    for (const std::string name : { "Reverb tail 1", "Reverb tail 2", "Quellary worker" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (after.count (name), 1u);
    }

    for (const auto& [name, count] : after)
    {
        if (name == "JUCE Timer" || (sanitizerThreadWakes && name == processName()))
            continue;

        SCOPED_TRACE (name);
        EXPECT_EQ (count - (before.count (name) != 0 ? before.at (name) : 0), 0);
    }
}
