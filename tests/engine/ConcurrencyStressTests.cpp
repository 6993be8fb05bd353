// Instances under everything a host may do to them at once, for a few seconds. Each instance's
// audio thread prepares it at changing rates and largest blocks (a rate of 0 or none among them),
// sends blocks of any length up to the announced one and now and then longer, with MIDI notes,
// renders offline now and then, and releases it; a second thread automates its parameters, the
// reverb's type and length among them; a third saves and restores its state. Meanwhile the
// message thread delivers what they post, writes the editor's shared fields, browses presets, and
// replaces one instance after another with a new one while the others play. Under the sanitizers
// a race, a leak or a bad access fails it; in any build, a block that is not finite, a thread
// that hangs or a crash.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    using Processor = SaldenoStudioTarnholmAudioProcessor;
    using Clock = std::chrono::steady_clock;
    using namespace ParameterIndex;

    constexpr auto kRunTime = std::chrono::seconds (2);
    // "None" and the shortest responses: the worker decodes every type asked for, and short ones
    // keep the run within seconds under the sanitizers too.
    constexpr int kReverbTypes[] = { 0, 1, 2, 3, 12, 13 };
    constexpr auto kInstanceLifetime = std::chrono::milliseconds (600);
    constexpr int kInstances = 2;
    // How long blocks follow one preparation: some are cut short, as by a host that changes its
    // set-up at once. A time, not a count, since preparing costs many blocks' time.
    constexpr int kLongestPlayMilliseconds = 400;

    struct Preparation
    {
        double rate;
        int largestBlock;
    };

    // What hosts announce, in this order, the odd ones among them: a rate of 0 while probing, or
    // none at all, each after a real one.
    const Preparation kPreparations[] = { { 44100.0, 512 }, { 0.0, 512 },  { 48000.0, 64 },   { std::numeric_limits<double>::quiet_NaN(), 256 },
                                          { 96000.0, 256 }, { 0.0, 1024 }, { 22050.0, 4096 }, { 88200.0, 128 } };

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }

    struct Counts
    {
        std::atomic<long> blocks { 0 }, badBlocks { 0 }, saves { 0 }, restores { 0 }, changes { 0 };
    };

    // One instance and the three threads a host drives it from besides the message thread.
    class HostedInstance
    {
    public:
        HostedInstance (int seedToUse, Counts& countsToAddTo) : seed (seedToUse), counts (countsToAddTo)
        {
            auto& type = *(*processor.getParameterList())[(size_t) reverbType];
            type.setValueNotifyingHost (type.convertTo0to1 ((float) kReverbTypes[1]));

            threads.emplace_back ([this] { playAudio(); });
            threads.emplace_back ([this] { automate(); });
            threads.emplace_back ([this] { saveAndRestore(); });
        }

        ~HostedInstance() { stop(); }

        void stop()
        {
            stopping = true;
            for (auto& thread : threads)
                if (thread.joinable())
                    thread.join();
        }

        Processor processor;

    private:
        void playAudio()
        {
            juce::Random random (seed);
            juce::AudioBuffer<float> buffer;
            juce::MidiBuffer midi;
            auto next = (size_t) seed;

            while (! stopping)
            {
                const auto& preparation = kPreparations[next++ % std::size (kPreparations)];
                processor.setRateAndBufferSizeDetails (preparation.rate, preparation.largestBlock);
                processor.prepareToPlay (preparation.rate, preparation.largestBlock);

                const auto playUntil = Clock::now() + std::chrono::milliseconds (1 + random.nextInt (kLongestPlayMilliseconds));
                while (Clock::now() < playUntil && ! stopping)
                {
                    const auto numSamples = random.nextInt (4) == 0 ? 2 * preparation.largestBlock
                                                                    : 1 + random.nextInt (preparation.largestBlock);
                    buffer = signals::noise (2, numSamples, random.nextInt());

                    midi.clear();
                    if (random.nextInt (4) == 0)
                    {
                        const auto note = 48 + random.nextInt (25);
                        midi.addEvent (random.nextBool() ? juce::MidiMessage::noteOn (1, note, 0.8f) : juce::MidiMessage::noteOff (1, note), 0);
                    }

                    processor.setNonRealtime (random.nextInt (10) == 0);
                    processor.processBlock (buffer, midi);

                    ++counts.blocks;
                    if (! allFinite (buffer))
                        ++counts.badBlocks;
                }

                processor.releaseResources();
            }
        }

        // As a host's automation: gestures or single changes, the reverb's type and length often.
        void automate()
        {
            juce::Random random (seed + 1000);
            auto& parameters = *processor.getParameterList();
            auto& type = *parameters[(size_t) reverbType];

            while (! stopping)
            {
                const auto index = random.nextInt (8) == 0 ? (random.nextBool() ? reverbType : reverbLength) : random.nextInt (count);
                auto* parameter = parameters[(size_t) index];
                const auto value = index == reverbType
                                       ? type.convertTo0to1 ((float) kReverbTypes[random.nextInt ((int) std::size (kReverbTypes))])
                                       : random.nextFloat();
                const auto gesture = random.nextBool();

                if (gesture)
                    parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (value);
                if (gesture)
                    parameter->endChangeGesture();

                ++counts.changes;
                std::this_thread::sleep_for (std::chrono::microseconds (500 + random.nextInt (2000)));
            }
        }

        void saveAndRestore()
        {
            juce::Random random (seed + 2000);

            while (! stopping)
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                ++counts.saves;

                if (random.nextInt (3) == 0)
                {
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    ++counts.restores;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (2 + random.nextInt (5)));
            }
        }

        const int seed;
        Counts& counts;
        std::atomic<bool> stopping { false };
        std::vector<std::thread> threads;
    };

    // What the editor does on the message thread: the shared fields and the preset store.
    void actAsTheEditor (Processor& processor, juce::Random& random)
    {
        *processor.getFocusId() = random.nextInt (personCount);
        *processor.getSizeState() = random.nextInt (3);
        SharedFieldsHandOver::fieldsChanged();

        if (random.nextInt (8) == 0)
            processor.getPresetStore()->loadNextPreset();
    }
}

TEST (ConcurrencyStress, InstancesPreparedAutomatedSavedAndReplacedWhileAudioRuns)
{
    MidiInputDevices::setQuery ([] { return 1; });

    Counts counts;
    int nextSeed = 1;
    std::vector<std::unique_ptr<HostedInstance>> instances;
    for (int i = 0; i < kInstances; ++i)
        instances.push_back (std::make_unique<HostedInstance> (nextSeed++, counts));

    juce::Random random (42);
    const auto start = Clock::now();
    auto nextReplacement = start + kInstanceLifetime;
    int replaced = 0;

    while (Clock::now() - start < kRunTime)
    {
        MessagePump::run (5);
        actAsTheEditor (instances[(size_t) random.nextInt (kInstances)]->processor, random);

        if (Clock::now() >= nextReplacement)
        {
            // As a host does: the instance's audio and automation stop, then it goes, then the
            // new one comes.
            auto& slot = instances[(size_t) (replaced % kInstances)];
            slot->stop();
            slot.reset();
            slot = std::make_unique<HostedInstance> (nextSeed++, counts);
            ++replaced;
            nextReplacement = Clock::now() + kInstanceLifetime;
        }
    }

    for (auto& instance : instances)
        instance->stop();
    MessagePump::deliverPending();

    std::cout << "  " << counts.blocks << " blocks, " << counts.changes << " parameter changes, " << counts.saves << " saves, "
              << counts.restores << " restores, " << replaced << " instances replaced\n";
    EXPECT_EQ (counts.badBlocks.load(), 0);
    EXPECT_GT (counts.blocks.load(), 0);
    EXPECT_GT (counts.restores.load(), 0);
    EXPECT_GT (replaced, 0);

    // Every instance that went through it still plays.
    for (auto& instance : instances)
    {
        auto& processor = instance->processor;
        processor.setNonRealtime (false);
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        for (int b = 0; b < 8; ++b)
        {
            auto buffer = signals::noise (2, 256, b + 1);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_TRUE (allFinite (buffer));
        }
    }

    instances.clear();
    MidiInputDevices::setQuery ({});
}
