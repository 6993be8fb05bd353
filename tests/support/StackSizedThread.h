#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Runs a function on a thread with a stack of the given size and waits for it to end. Code that
// must hold on a small stack runs on one that small: a Windows host's main thread has 1 MB.
namespace StackSizedThread
{
    constexpr size_t windowsMainThreadStackBytes = 1024 * 1024;

    inline void run (size_t stackBytes, std::function<void()> function)
    {
        struct Runner : juce::Thread
        {
            Runner (size_t bytes, std::function<void()> f) : juce::Thread ("stack-sized", bytes), work (std::move (f)) {}
            void run() override { work(); }
            std::function<void()> work;
        };

        Runner runner (stackBytes, std::move (function));
        runner.startThread();
        runner.waitForThreadToExit (-1);
    }
}
