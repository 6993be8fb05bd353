// A bounce is complete and the same however it is rendered: announced offline or not, right after
// the preparation or later, on an idle machine or one whose every core is busy. Whatever real time
// leaves to other threads (the reverb's tail, a room rebuilt after a change, a new transposition)
// is waited for or done in the block once the render is known not to keep time.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // A render that does not say it is offline, with a play head that shows where it renders, is
    // recognised by its pace within its first second of audio (at twice real time or faster); the
    // session starts with that much silence.
    constexpr double phraseStart = 1.0, phraseEnd = 4.5;

    // A sung phrase: four notes with short gaps between them, each with a soft attack and release
    // and a little breath; then silence, in which the room rings out.
    juce::AudioBuffer<float> phrase (int totalSamples)
    {
        return signals::sung ({ { phraseStart, 1.7, 220.0 }, { 1.8, 2.6, 246.9 }, { 2.7, 3.6, 196.0 }, { 3.7, phraseEnd, 261.6 } },
                              rate, totalSamples, 0.2, 3);
    }

    // A change the host applies on the rendering thread just before a block.
    struct Change
    {
        double seconds;
        int index;
        float units;
    };

    // Sets a parameter in its own units, as a host does.
    void setUnits (SaldenoStudioTarnholmAudioProcessor& processor, int index, float units)
    {
        auto& parameter = *(*processor.getParameterList())[(size_t) index];
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (units));
    }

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
    // Enough for what an instance holds from before to be heard: the phrase and its changes.
    constexpr double phraseSeconds = phraseEnd;

    // Other audio an instance plays between two bounces; a sanitized build, many times slower,
    // plays a third of it.
   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    constexpr double unrelatedSeconds = 10.0;
   #else
    constexpr double unrelatedSeconds = 30.0;
   #endif

    juce::MemoryBlock sessionState()
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        auto& list = *processor.getParameterList();
        const auto set = [&processor] (int index, float units) { setUnits (processor, index, units); };

        // Three persons: enough for the changes, and light enough that a sanitized build still
        // renders faster than real time.
        for (int p = 0; p < personCount; ++p)
        {
            set (forPerson (p, transpos), (float) (p % 2 == 0 ? 3 - p : p + 2));
            set (forPerson (p, startDelay), 4.0f * (float) p);
            set (forPerson (p, pitchRate), 8.0f);
            set (forPerson (p, precision), 60.0f);
            set (forPerson (p, detune), 30.0f);
            set (forPerson (p, pan), -0.6f + 0.2f * (float) p);
            list[(size_t) forPerson (p, distance)]->setValueNotifyingHost (0.4f);
            list[(size_t) forPerson (p, loudness)]->setValueNotifyingHost (0.5f);
            list[(size_t) forPerson (p, bypass)]->setValueNotifyingHost (p < 3 ? 0.0f : 1.0f);
        }
        list[dryWetBypass]->setValueNotifyingHost (0.0f);
        list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
        list[hightpass]->setValueNotifyingHost (0.0f);
        list[dryWet]->setValueNotifyingHost (0.7f);
        list[reverbAmbient]->setValueNotifyingHost (0.6f);
        set (reverbType, 34.0f);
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

    // The play head of a host that exports without saying so: playing from the session's start,
    // a block further at each block (the processor reads it once per block).
    class ExportPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setTimeInSamples (next);
            next += blockSize;
            return info;
        }

        // The audio the host has asked for so far, in seconds.
        double renderedSeconds() const { return (double) next / rate; }

    private:
        mutable juce::int64 next = 0;
    };

    // An unannounced render's blocks come to the pace judgement at this many times real time,
    // whatever the machine does meanwhile: the judgement is the pace tests' concern, and a pace
    // taken from the wall clock would hang this test's outcome on how busy the machine is.
    constexpr double unannouncedPace = 4.0;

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

    // The audio in output through the processor block by block, in place; each change is set just
    // before the block it falls in.
    void playThrough (SaldenoStudioTarnholmAudioProcessor& processor, juce::AudioBuffer<float>& output)
    {
        const auto total = output.getNumSamples();
        juce::MidiBuffer midi;

        for (int first = 0; first < total; first += blockSize)
        {
            for (const auto& change : changes)
                if ((int) (change.seconds * rate) / blockSize * blockSize == first)
                    setUnits (processor, change.index, change.units);

            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, first, juce::jmin (blockSize, total - first));
            processor.processBlock (block, midi);
        }
    }

    Rendered render (const juce::MemoryBlock& state, const Render& how)
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        auto output = phrase ((int) (renderSeconds * rate));
        auto speed = 0.0;
        // The host shows where it renders, as one that exports does.
        ExportPlayHead playHead;
        processor.setPlayHead (&playHead);
        if (! how.announced)
            processor.setBlockClock ([&playHead] { return playHead.renderedSeconds() / unannouncedPace; });

        const auto run = [&]
        {
            processor.setNonRealtime (how.announced);
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            if (how.afterPreparing)
                how.afterPreparing();

            const auto began = juce::Time::getMillisecondCounterHiRes();
            playThrough (processor, output);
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

        processor.setPlayHead (nullptr);
        return { output, speed };
    }
    // How an instance that already exists starts a bounce.
    enum class Start
    {
        prepared, // releaseResources, then prepareToPlay, as a host does around each export
        reset     // only reset(), as a VST3 host does when it stops processing and starts again
    };

    // The session's phrase through an instance, announced offline, on the calling thread. A host
    // that restores the session first hands its state over before calling this.
    juce::AudioBuffer<float> bounce (SaldenoStudioTarnholmAudioProcessor& processor, Start start,
                                     const std::function<void()>& afterStart = {})
    {
        processor.setNonRealtime (true);

        if (start == Start::prepared)
        {
            processor.releaseResources();
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }
        else
        {
            processor.reset();
        }

        if (afterStart)
            afterStart();

        auto output = phrase ((int) (phraseSeconds * rate));
        playThrough (processor, output);
        return output;
    }

    juce::AudioBuffer<float> freshBounce (const juce::MemoryBlock& state)
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        return bounce (processor, Start::prepared);
    }

    // Audio an instance plays between two bounces of the session: another input, other
    // transpositions, MIDI chords (the persons following held notes), other rooms, the high-pass,
    // other gains and places, all in real time, so that rooms are still being built on the worker
    // and transpositions still changing when it stops. The blocks come as fast as they can, but
    // are played as a real-time host's.
    void playUnrelatedAudio (SaldenoStudioTarnholmAudioProcessor& processor, double seconds)
    {
        auto& list = *processor.getParameterList();
        const auto set = [&processor] (int index, float units) { setUnits (processor, index, units); };

        processor.setNonRealtime (false);
        processor.setRenderPaceJudged (false);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        const int chords[][3] = { { 48, 55, 64 }, { 57, 60, 69 }, { 50, 62, 72 }, { 53, 60, 65 } };
        const int rooms[] = { 5, 12, 34, 0, 19 };
        juce::Random random (38);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto blocksPerSecond = rate / blockSize;
        const auto total = (int) (seconds * blocksPerSecond);
        auto chord = 0;

        for (int b = 0; b < total; ++b)
        {
            midi.clear();
            const auto second = (double) b / blocksPerSecond;
            const auto step = (int) (second * 2.0);

            if (b % (int) (blocksPerSecond / 2.0) == 0)
            {
                // Every half second: the next chord, with MIDI on in the first of every four seconds.
                for (const auto note : chords[chord % 4])
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                ++chord;
                // MIDI steers the persons in the first of every four seconds, and at the end.
                const auto midiOn = (step / 2) % 4 == 0 || second >= seconds - 1.0;
                list[ParameterIndex::midi]->setValueNotifyingHost (midiOn ? 1.0f : 0.0f);
                for (const auto note : chords[chord % 4])
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 3);

                set (forPerson (step % personCount, transpos), (float) (step % 25 - 12));
                set (forPerson ((step + 3) % personCount, bypass), (float) (step % 3 == 0));
                set (forPerson (step % personCount, pan), random.nextFloat() * 2.0f - 1.0f);
                list[(size_t) forPerson ((step + 1) % personCount, distance)]->setValueNotifyingHost (random.nextFloat());
                list[(size_t) forPerson ((step + 2) % personCount, precision)]->setValueNotifyingHost (random.nextFloat());
                list[(size_t) forPerson ((step + 2) % personCount, detune)]->setValueNotifyingHost (random.nextFloat());
                list[(size_t) forPerson ((step + 4) % personCount, startDelay)]->setValueNotifyingHost (random.nextFloat());
                list[(size_t) forPerson ((step + 5) % personCount, loudness)]->setValueNotifyingHost (random.nextFloat());
                set (reverbType, (float) rooms[step % 5]);
                list[reverbLength]->setValueNotifyingHost (0.2f + 0.8f * random.nextFloat());
                list[reverbDecay]->setValueNotifyingHost (random.nextFloat());
                list[reverbAmbient]->setValueNotifyingHost (random.nextFloat());
                list[dryWet]->setValueNotifyingHost (0.3f + 0.7f * random.nextFloat());
                list[hightpass]->setValueNotifyingHost (step % 2 == 0 ? 1.0f : 0.0f);
                list[ParameterIndex::inputGain]->setValueNotifyingHost (0.1f + 0.2f * random.nextFloat());
                list[ParameterIndex::outputGain]->setValueNotifyingHost (0.1f + 0.2f * random.nextFloat());
            }

            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (b * blockSize + i) / rate;
                const auto v = (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * (180.0 + 40.0 * std::sin (t)) * t))
                               + 0.05f * (random.nextFloat() - 0.5f);
                block.setSample (0, i, v);
                block.setSample (1, i, -v);
            }

            processor.processBlock (block, midi);
        }

        processor.setRenderPaceJudged (true);
    }

    // Where and by how much a bounce differs from the reference, for a failure's message.
    juce::String describeDifference (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& reference)
    {
        auto first = -1, differing = 0;
        for (int i = 0; i < reference.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                if (audio.getSample (c, i) != reference.getSample (c, i))
                {
                    ++differing;
                    if (first < 0)
                        first = i;
                }

        return "differs in " + juce::String (differing) + " samples from " + juce::String ((double) first / rate, 3)
               + " s by up to " + juce::String (BufferMeasures::largestDifference (audio, reference));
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

    // An unannounced render is recognised by its pace, and then waits only as long as a render at
    // that pace is ahead. A build that renders this session at less than twice real time (a
    // sanitized one) could not keep such a pace, and its worker and tail threads would not keep to
    // such waits: its unannounced renders are not rendered.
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

TEST (CompleteRender, AnInstanceThatPlayedBeforeBouncesAsAFreshOne)
{
    // A host restores the session and bounces it again with the same instance: releasing and
    // preparing it again between, as a DAW does around each export, or only resetting it, as a
    // VST3 host does when it stops processing and starts again. Also after the instance has played
    // other audio in between (other transpositions, MIDI chords, other rooms). Every bounce holds
    // the very samples of a fresh instance's.
    MidiInputDevices::setQuery ([] { return 1; });
    const auto state = sessionState();
    const auto reference = freshBounce (state);

    struct Case
    {
        const char* what;
        double otherAudioSeconds;
        Start start;
    };
    const Case cases[] = {
        { "bounced again right after its first bounce, prepared again", 0.0, Start::prepared },
        { "bounced again right after its first bounce, reset", 0.0, Start::reset },
        { "after other audio, restored and prepared again", unrelatedSeconds, Start::prepared },
        { "after other audio, restored and reset", unrelatedSeconds, Start::reset },
    };

    // The instances are independent: each case plays on a thread of its own.
    struct Bounces
    {
        juce::AudioBuffer<float> first, again;
    };
    std::vector<Bounces> bounces (std::size (cases));
    std::vector<std::thread> hosts;
    for (size_t i = 0; i < std::size (cases); ++i)
        hosts.emplace_back ([&, i]
        {
            const auto& c = cases[i];
            SaldenoStudioTarnholmAudioProcessor processor;
            processor.setStateInformation (state.getData(), (int) state.getSize());

            if (c.otherAudioSeconds > 0.0)
                playUnrelatedAudio (processor, c.otherAudioSeconds);
            else
                bounces[i].first = bounce (processor, Start::prepared);

            // The session's changes moved its parameters: the host restores them first.
            processor.setStateInformation (state.getData(), (int) state.getSize());
            bounces[i].again = bounce (processor, c.start);
        });

    for (auto& host : hosts)
        host.join();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        if (bounces[i].first.getNumSamples() > 0)
        {
            EXPECT_TRUE (BufferMeasures::identical (bounces[i].first, reference, 2)) << describeDifference (bounces[i].first, reference);
        }
        EXPECT_TRUE (BufferMeasures::identical (bounces[i].again, reference, 2)) << describeDifference (bounces[i].again, reference);
    }

    MidiInputDevices::setQuery ({});
}

TEST (CompleteRender, AStateRestoredFromAnotherThreadIsInForceWhateverTheMessageThreadDoes)
{
    // A host restores the session on a thread of its own into an instance that has just played
    // MIDI chords (the values the MIDI note mapping chose still wait for the message thread to
    // reach the parameters), prepares it and bounces on that thread. The message thread delivers
    // everything at once, or is held busy until the bounce begins, or throughout: the bounce is
    // the same, and a fresh instance's.
    MidiInputDevices::setQuery ([] { return 1; });
    const auto state = sessionState();
    const auto reference = freshBounce (state);

    enum class MessageThread { free, busyUntilTheBounceBegins, busyThroughout };
    struct Case
    {
        const char* what;
        MessageThread messageThread;
    };
    const Case cases[] = {
        { "message thread free", MessageThread::free },
        { "message thread busy until the bounce begins", MessageThread::busyUntilTheBounceBegins },
        { "message thread busy throughout", MessageThread::busyThroughout },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SaldenoStudioTarnholmAudioProcessor processor;
        // On the message thread, which delivers nothing meanwhile.
        playUnrelatedAudio (processor, 3.0);
        ASSERT_TRUE (processor.hasParameterValuesToPublish());

        std::atomic<bool> begun { false }, done { false };
        juce::AudioBuffer<float> audio;
        std::thread host ([&]
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
            audio = bounce (processor, Start::prepared, [&] { begun = true; });
            done = true;
        });

        if (c.messageThread == MessageThread::free)
            MessagePump::runUntil ([&] { return done.load(); }, 600000);

        if (c.messageThread == MessageThread::busyUntilTheBounceBegins)
        {
            while (! begun.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            MessagePump::runUntil ([&] { return done.load(); }, 600000);
        }

        host.join();
        MessagePump::deliverPending();

        EXPECT_TRUE (BufferMeasures::identical (audio, reference, 2)) << describeDifference (audio, reference);
    }

    MidiInputDevices::setQuery ({});
}
