// Blocks allocate nothing, take no lock and never wait for other threads: this binary replaces the
// global allocation functions, pthread_mutex_lock, sched_yield and the semaphore waits
// (tests/support/BlockCallCounter.h), and counts every allocation, every mutex taken, every yield
// and every wait on the thread that runs processBlock while a block runs.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BlockCallCounter.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 48000.0;
    constexpr int maximumBlock = 512;
    // A large maximum some hosts announce while they send far smaller blocks.
    constexpr int largeMaximumBlock = 4096;

    // A host's audio thread: it runs what it is given and nothing else, and lives as long as the
    // test, as a host's does.
    class AudioThread
    {
    public:
        AudioThread() : thread ([this] { run(); }) {}

        ~AudioThread()
        {
            call ({});
            thread.join();
        }

        // Runs work on the audio thread and waits for it; an empty function ends the thread.
        void call (std::function<void()> work)
        {
            std::unique_lock<std::mutex> hold (lock);
            pending = std::move (work);
            hasWork = true;
            wake.notify_all();
            wake.wait (hold, [this] { return ! hasWork; });
        }

    private:
        void run()
        {
            BlockCallCounter::markThisThread (true);
            for (;;)
            {
                std::unique_lock<std::mutex> hold (lock);
                wake.wait (hold, [this] { return hasWork; });
                auto work = std::move (pending);
                const bool last = ! work;
                if (work)
                    work();
                hasWork = false;
                wake.notify_all();
                if (last)
                    return;
            }
        }

        std::mutex lock;
        std::condition_variable wake;
        std::function<void()> pending;
        bool hasWork = false;
        std::thread thread;
    };

    struct Allocations : testing::Test
    {
        Allocations()
        {
            MidiInputDevices::setQuery ([] { return 1; });

            // Every person at work, the reverb on, the wet signal in the mix.
            for (int p = 0; p < personCount; ++p)
            {
                const auto person = parametersOf (p);
                setUnits (person.transpos, (float) (p - 3));
                setUnits (person.startDelay, 10.0f * (float) p);
                setUnits (person.pitchRate, 10.0f);
                setUnits (person.precision, 60.0f);
                setUnits (person.detune, 50.0f);
                set (person.bypass, 0.0f);
            }
            set (dryWetBypass, 0.0f);
            set (ParameterIndex::midi, 0.0f);
            set (hightpass, 1.0f);
            set (dryWet, 0.5f);
            set (reverbAmbient, 0.5f);
            setUnits (reverbType, 10.0f);

            prepare (maximumBlock);
        }

        // Prepares the processor as a host does when its rate or maximum block changes, and
        // settles it there.
        void prepare (int maximum, double sampleRate = rate)
        {
            processor.setRateAndBufferSizeDetails (sampleRate, maximum);
            processor.prepareToPlay (sampleRate, maximum);
            settle();
        }

        ~Allocations() override { MidiInputDevices::setQuery ({}); }

        PersonParameters parametersOf (int person) const { return PersonParameters::of (list, person); }

        static void set (juce::RangedAudioParameter& parameter, float normalised)
        {
            parameter.setValueNotifyingHost (normalised);
        }
        void set (int index, float normalised) { set (*list[(size_t) index], normalised); }
        static void setUnits (juce::RangedAudioParameter& parameter, float units)
        {
            set (parameter, parameter.convertTo0to1 (units));
        }
        void setUnits (int index, float units) { setUnits (*list[(size_t) index], units); }

        // One block of the given length on the audio thread, counted or not; then, for the block's
        // duration, the message thread delivers what was posted, as between a host's blocks in
        // real time.
        void block (int numSamples, bool counted, const juce::MidiBuffer& events = {})
        {
            audioThread.call ([&]
            {
                juce::AudioBuffer<float> buffer (input.getArrayOfWritePointers(), 2, 0, numSamples);
                auto midi = events;
                BlockCallCounter::setCounting (counted);
                processor.processBlock (buffer, midi);
                BlockCallCounter::setCounting (false);
            });
            MessagePump::run (juce::jmax (1, (int) (numSamples * 1000 / processor.getSampleRate())));
        }

        // A host that stops processing and starts again resets the processor on its audio thread,
        // between two blocks; counted like a block.
        void countedReset()
        {
            audioThread.call ([&]
            {
                BlockCallCounter::setCounting (true);
                processor.reset();
                BlockCallCounter::setCounting (false);
            });
        }

        void settle()
        {
            waitForReverb (processor.getReverb(), [this] { block (maximumBlock, false); });
        }

        // A host's automation: the values are set on the audio thread just before the block, as
        // JUCE's VST3 wrapper sets them, and the block is counted.
        void automatedBlock (const std::vector<std::pair<int, float>>& changes)
        {
            audioThread.call ([&]
            {
                for (const auto& [index, normalised] : changes)
                    list[(size_t) index]->setValueNotifyingHost (normalised);
            });
            block (maximumBlock, true);
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
        juce::AudioBuffer<float> input = signals::noise (2, largeMaximumBlock);
        AudioThread audioThread;
    };

    juce::MidiBuffer notes (std::initializer_list<int> noteNumbers, bool on)
    {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto note : noteNumbers)
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), position++);
        return midi;
    }
}

TEST_F (Allocations, NoBlockAllocatesLocksOrWaits)
{
    struct Scenario
    {
        const char* what;
        std::function<void (Allocations&)> run;
    };

    const auto counted = [] (Allocations& a, int blocks, int numSamples = maximumBlock)
    {
        for (int b = 0; b < blocks; ++b)
            a.block (numSamples, true);
    };

    const Scenario scenarios[] = {
        { "steady state", [&] (Allocations& a) { counted (a, 40); } },
        { "block lengths varying up to the prepared maximum", [] (Allocations& a)
          {
              for (const auto length : { 512, 256, 1, 17, 511, 512, 64, 300, 2, 512 })
                  a.block (length, true);
          } },
        { "all seven persons bypassing at once, and back", [&] (Allocations& a)
          {
              for (int p = 0; p < personCount; ++p)
                  a.set (a.parametersOf (p).bypass, 1.0f);
              counted (a, 20);
              for (int p = 0; p < personCount; ++p)
                  a.set (a.parametersOf (p).bypass, 0.0f);
              counted (a, 20);
          } },
        { "a Length drag", [&] (Allocations& a)
          {
              for (int b = 0; b < 60; ++b)
              {
                  a.set (reverbLength, 1.0f - 0.01f * (float) b);
                  a.block (maximumBlock, true);
              }
              counted (a, 20);
          } },
        { "a room change while the reverb's first tail thread and the background worker are held", [&] (Allocations& a)
          {
              // What real time leaves to other threads is late: segments are left out, the room
              // comes once the worker is let go, and no block waits for either.
              auto threads = PartitionedConvolution::TailThreads::shared();
              {
                  BusyWorker tail (threads->forStage (1));
                  BusyWorker worker;
                  a.set (reverbLength, 0.6f);
                  counted (a, 40);
                  // Both go before either is removed: the worker's room build may be queueing a
                  // tail job behind the held tail thread, and removing the worker's hold waits
                  // for that build.
                  tail.letGo();
              }
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); });
          } },
        { "the reverb switched off, rung out, and on again", [&] (Allocations& a)
          {
              a.setUnits (reverbType, 0.0f);
              counted (a, 30);
              a.setUnits (reverbType, 10.0f);
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); });
          } },
        { "the longest reverb type selected", [&] (Allocations& a)
          {
              a.setUnits (reverbType, 34.0f);
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); }, 60000);
          } },
        { "host automation of every parameter, block after block", [&] (Allocations& a)
          {
              // Each parameter to the other end of its range and back, a few at a time; the
              // global bypass and the MIDI switch last, so that the engine runs meanwhile.
              std::vector<int> indices;
              for (int i = 0; i < ParameterIndex::count; ++i)
                  if (i != dryWetBypass && i != ParameterIndex::midi)
                      indices.push_back (i);
              indices.push_back (dryWetBypass);
              indices.push_back (ParameterIndex::midi);

              for (const auto target : { 1.0f, 0.0f, 0.5f })
                  for (size_t first = 0; first < indices.size(); first += 4)
                  {
                      std::vector<std::pair<int, float>> changes;
                      for (auto i = first; i < std::min (first + 4, indices.size()); ++i)
                          changes.emplace_back (indices[i], target);
                      a.automatedBlock (changes);
                  }

              a.set (dryWetBypass, 0.0f);
              a.set (ParameterIndex::midi, 0.0f);
              a.setUnits (reverbType, 10.0f);
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); }, 60000);
          } },
        { "MIDI chords changing transpositions, then all released", [&] (Allocations& a)
          {
              // Each change takes a shifter already set to its new transposition.
              const auto midiBlock = [&a] (const juce::MidiBuffer& events)
              {
                  a.block (maximumBlock, true, events);
                  for (int b = 0; b < 30; ++b)
                      a.block (maximumBlock, true);
              };

              a.set (ParameterIndex::midi, 1.0f);
              midiBlock (notes ({ 48, 52, 55, 60, 64, 67, 72 }, true));
              midiBlock (notes ({ 52, 64 }, false));
              midiBlock (notes ({ 50, 62 }, true));
              midiBlock (notes ({ 48, 50, 55, 60, 62, 67, 72 }, false));
          } },
        { "all seven transpositions between the extremes at once, at 48 and at 192 kHz", [&] (Allocations& a)
          {
              // Every person to the same extreme, to the other, to opposite ones, to unison; each
              // change runs its whole sequence before the next.
              const float chords[][personCount] = { { -12, -12, -12, -12, -12, -12, -12 },
                                                    { 12, 12, 12, 12, 12, 12, 12 },
                                                    { -12, 12, -12, 12, -12, 12, -12 },
                                                    { 12, -12, 12, -12, 12, -12, 12 },
                                                    { 0, 0, 0, 0, 0, 0, 0 },
                                                    { -1, 1, -11, 11, -12, 12, 0 } };

              for (const auto sampleRate : { 48000.0, 192000.0 })
              {
                  a.prepare (maximumBlock, sampleRate);
                  for (const auto& chord : chords)
                  {
                      for (int p = 0; p < personCount; ++p)
                          a.setUnits (a.parametersOf (p).transpos, chord[p]);
                      counted (a, (int) (0.2 * sampleRate) / maximumBlock);
                  }
              }

              a.prepare (maximumBlock);
            } },
        { "reset on the audio thread amid held notes, after a change of room and while one is being built", [&] (Allocations& a)
          {
              a.set (ParameterIndex::midi, 1.0f);
              a.block (maximumBlock, true, notes ({ 48, 55, 64 }, true));
              counted (a, 10);
              a.setUnits (reverbType, 12.0f);
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); });
              a.countedReset();
              a.setUnits (reverbType, 34.0f);
              a.block (maximumBlock, true);
              a.countedReset();
              counted (a, 40);
              a.set (ParameterIndex::midi, 0.0f);
              a.countedReset();
              waitForReverb (a.processor.getReverb(), [&a] { a.block (maximumBlock, true); }, 60000);
          } },
        { "blocks of 32 and 64 samples under a maximum of 4096, through a change of room", [&] (Allocations& a)
          {
              a.prepare (largeMaximumBlock);
              const auto smallBlocks = [&a] (int blocks)
              {
                  for (int b = 0; b < blocks; ++b)
                      a.block (b % 2 == 0 ? 64 : 32, true);
              };

              // Long enough for the head's partitions and the first tail stage to turn over.
              smallBlocks (600);
              // Both convolutions run while the first fades into the second.
              a.setUnits (reverbType, 34.0f);
              waitForReverb (a.processor.getReverb(), [&] { smallBlocks (1); }, 60000);
              smallBlocks (600);
          } },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.what);
        BlockCallCounter::reset();
        scenario.run (*this);
        const auto counts = BlockCallCounter::counts();
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.locks, 0);
        EXPECT_EQ (counts.yields, 0);
        EXPECT_EQ (counts.waits, 0);
    }
}
