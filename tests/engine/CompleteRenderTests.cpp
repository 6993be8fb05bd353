// A bounce is complete and the same however it is rendered: announced offline or not, right after
// the preparation or later, on an idle machine or one whose every core is busy. Whatever real time
// leaves to other threads (the reverb's tail, a room rebuilt after a change, a new transposition)
// is waited for or done in the block once the render is known not to keep time.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // A render that does not say it is offline is recognised by its pace within its first second
    // of audio (at twice real time or faster); the session starts with that much silence.
    constexpr double phraseStart = 1.0, phraseEnd = 4.5;

    // A sung phrase: four notes with short gaps between them, each with a soft attack and release
    // and a little breath; then silence, in which the room rings out.
    juce::AudioBuffer<float> phrase (int totalSamples)
    {
        struct Note { double start, end, hz; };
        const Note notes[] = { { phraseStart, 1.7, 220.0 }, { 1.8, 2.6, 246.9 }, { 2.7, 3.6, 196.0 }, { 3.7, phraseEnd, 261.6 } };
        juce::AudioBuffer<float> signal (2, totalSamples);
        signal.clear();
        juce::Random breath (3);

        for (const auto& note : notes)
        {
            const auto first = (int) (note.start * rate), last = juce::jmin (totalSamples, (int) (note.end * rate));
            for (int i = first; i < last; ++i)
            {
                const auto t = (i - first) / rate, left = (last - i) / rate;
                const auto envelope = juce::jmin (1.0, t / 0.02, left / 0.05);
                const auto voice = std::sin (juce::MathConstants<double>::twoPi * note.hz * t)
                                   + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * note.hz * t);
                const auto v = (float) (0.2 * envelope * voice) + 0.01f * (breath.nextFloat() - 0.5f);
                signal.setSample (0, i, v);
                signal.setSample (1, i, v);
            }
        }

        return signal;
    }

    // A change the host applies on the rendering thread just before a block.
    struct Change
    {
        double seconds;
        int index;
        float units;
    };

    // The longest room at full length with three persons singing; a transposition changes, then
    // the room twice (Length, then Type).
    const Change changes[] = {
        { 2.5, forPerson (1, transpos), -5.0f },
        { 2.5, forPerson (2, transpos), 7.0f },
        { 3.0, reverbLength, 0.3f },
        { 3.8, reverbType, 24.0f },
    };

    // The phrase, and the last room (2 s) ringing out behind the persons.
    constexpr double renderSeconds = 7.0;

    juce::MemoryBlock sessionState()
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        auto& list = *processor.getParameterList();
        const auto setUnits = [&list] (int index, float units)
        {
            list[(size_t) index]->setValueNotifyingHost (list[(size_t) index]->convertTo0to1 (units));
        };

        // Three persons: enough for the changes, and light enough that a sanitized build still
        // renders faster than real time.
        for (int p = 0; p < personCount; ++p)
        {
            setUnits (forPerson (p, transpos), (float) (p % 2 == 0 ? 3 - p : p + 2));
            setUnits (forPerson (p, startDelay), 4.0f * (float) p);
            setUnits (forPerson (p, pitchRate), 8.0f);
            setUnits (forPerson (p, precision), 60.0f);
            setUnits (forPerson (p, detune), 30.0f);
            setUnits (forPerson (p, pan), -0.6f + 0.2f * (float) p);
            list[(size_t) forPerson (p, distance)]->setValueNotifyingHost (0.4f);
            list[(size_t) forPerson (p, loudness)]->setValueNotifyingHost (0.5f);
            list[(size_t) forPerson (p, bypass)]->setValueNotifyingHost (p < 3 ? 0.0f : 1.0f);
        }
        list[dryWetBypass]->setValueNotifyingHost (0.0f);
        list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
        list[hightpass]->setValueNotifyingHost (0.0f);
        list[dryWet]->setValueNotifyingHost (0.7f);
        list[reverbAmbient]->setValueNotifyingHost (0.6f);
        setUnits (reverbType, 34.0f);
        list[reverbLength]->setValueNotifyingHost (1.0f);
        list[reverbDecay]->setValueNotifyingHost (0.0f);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // Threads that keep every core of the machine busy for as long as they live.
    class BusyCores
    {
    public:
        BusyCores()
        {
            for (unsigned i = 0; i < juce::jmax (1u, std::thread::hardware_concurrency()); ++i)
                threads.emplace_back ([this]
                {
                    auto x = 1.0;
                    while (! stop.load (std::memory_order_relaxed))
                        for (int k = 0; k < 1000; ++k)
                            x = x * 1.0000001 + 1.0e-9;
                    sink.store (x);
                });
        }

        ~BusyCores()
        {
            stop = true;
            for (auto& thread : threads)
                thread.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::atomic<double> sink { 0.0 };
        std::vector<std::thread> threads;
    };

    // One instance restored from the state, prepared and rendered through by a host.
    struct Render
    {
        bool announced;
        // Before the first block, after the preparation.
        std::function<void()> afterPreparing;
        bool onThreadOfItsOwn;
        bool coresBusy;
    };

    struct Rendered
    {
        juce::AudioBuffer<float> audio;
        // Seconds of audio per second of wall-clock time.
        double speed;
    };

    Rendered render (const juce::MemoryBlock& state, const Render& how)
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        auto& list = *processor.getParameterList();
        const auto total = (int) (renderSeconds * rate);
        auto output = phrase (total);
        auto speed = 0.0;

        const auto run = [&]
        {
            processor.setNonRealtime (how.announced);
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            if (how.afterPreparing)
                how.afterPreparing();

            juce::MidiBuffer midi;
            const auto began = juce::Time::getMillisecondCounterHiRes();
            for (int start = 0; start < total; start += blockSize)
            {
                for (const auto& change : changes)
                    if ((int) (change.seconds * rate) / blockSize * blockSize == start)
                        list[(size_t) change.index]->setValueNotifyingHost (list[(size_t) change.index]->convertTo0to1 (change.units));

                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, total - start));
                processor.processBlock (block, midi);
            }
            speed = renderSeconds * 1000.0 / juce::jmax (1.0, juce::Time::getMillisecondCounterHiRes() - began);
        };

        std::unique_ptr<BusyCores> busy (how.coresBusy ? new BusyCores() : nullptr);
        if (how.onThreadOfItsOwn)
        {
            // The message thread goes on delivering meanwhile, as a host's does.
            std::atomic<bool> done { false };
            std::thread audio ([&] { run(); done = true; });
            MessagePump::runUntil ([&] { return done.load(); }, 600000);
            audio.join();
        }
        else
        {
            // On the message thread, which delivers nothing while it renders.
            run();
        }

        return { output, speed };
    }
}

TEST (CompleteRender, EveryWayOfBouncingTheSameSessionGivesTheSameAudio)
{
    MidiInputDevices::setQuery ([] { return 0; });
    const auto state = sessionState();

    const auto afterWaiting = []
    {
        // What the preparation announced reaches the message thread; the worker has its time.
        MessagePump::run (300);
    };

    struct Way { const char* what; Render how; };
    const Way ways[] = {
        { "offline, announced, right after preparing", { true, {}, false, false } },
        { "offline, announced, after waiting", { true, afterWaiting, false, false } },
        { "faster than real time, unannounced", { false, {}, true, false } },
        { "faster than real time, unannounced, every core busy", { false, {}, true, true } },
    };

    // An unannounced render is recognised by its pace. A build that renders this session at less
    // than twice real time (a sanitized one) cannot show it, and its unannounced renders would
    // only starve the tail threads: they are not rendered.
    constexpr double neededSpeed = 2.0;
    std::vector<Rendered> renders;
    std::vector<const char*> notFasterThanRealTime;
    for (const auto& way : ways)
    {
        if (! way.how.announced && renders.front().speed < neededSpeed)
        {
            notFasterThanRealTime.push_back (way.what);
            renders.push_back ({});
            continue;
        }

        renders.push_back (render (state, way.how));
    }

    // The reference: the announced render after waiting. It rings where it should: through the
    // phrase, and on after it.
    const auto& reference = renders[1].audio;
    const auto window = (int) (0.01 * rate);
    const auto tailStart = (int) (phraseEnd * rate), total = reference.getNumSamples();
    ASSERT_GT (BufferMeasures::rms (reference, tailStart + (int) (0.5 * rate), tailStart + (int) (1.0 * rate)), 1.0e-4);

    for (size_t r = 0; r < renders.size(); ++r)
    {
        SCOPED_TRACE (ways[r].what);
        const auto& audio = renders[r].audio;

        // Nor is one compared that did not run at least that fast here (a machine busy beyond
        // its cores): it was not the render this test is about.
        if (! ways[r].how.announced && renders[r].speed < neededSpeed)
        {
            if (audio.getNumSamples() > 0)
                notFasterThanRealTime.push_back (ways[r].what);
            continue;
        }

        auto firstDifference = -1;
        for (int i = 0; i < total && firstDifference < 0; ++i)
            for (int c = 0; c < 2; ++c)
                if (std::abs (audio.getSample (c, i) - reference.getSample (c, i)) > 1.0e-4f)
                    firstDifference = i;
        EXPECT_EQ (firstDifference, -1) << "differs from " << (double) firstDifference / rate << " s by up to "
                                        << BufferMeasures::largestDifference (audio, reference);

        // No stretch of silence (a missing tail segment, a room not yet there) where the
        // reference rings.
        for (int start = 0; start + window <= total; start += window)
        {
            const auto expected = BufferMeasures::rms (reference, start, start + window);
            if (expected > 1.0e-4)
            {
                ASSERT_GT (BufferMeasures::rms (audio, start, start + window), 0.5 * expected)
                    << "silent from " << (double) start / rate << " s";
            }
        }
    }

    MidiInputDevices::setQuery ({});

    if (! notFasterThanRealTime.empty())
    {
        juce::String skipped;
        for (const auto* what : notFasterThanRealTime)
            skipped << "\"" << what << "\" ";
        GTEST_SKIP() << "not compared, as this build or machine renders at less than twice real time ("
                     << renders.front().speed << " times when announced): " << skipped;
    }
}
