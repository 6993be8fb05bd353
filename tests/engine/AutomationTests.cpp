// Host automation reaches the engine in the block it is applied before, with no message loop: as
// JUCE's VST3 wrapper applies it, on the audio thread, and as an offline render runs, faster than
// real time. Every render here runs on a thread of its own while the message thread waits.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>

using BufferMeasures::identical;
using BufferMeasures::largestDifference;

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct Change
    {
        int block;
        int index;
        float normalised;
    };

    // One instance with every person singing, the wet signal in the mix, and (with a type) the
    // reverb playing its response.
    struct Session
    {
        explicit Session (int reverbTypeValue)
        {
            MidiInputDevices::setQuery ([] { return 0; });

            for (int p = 0; p < personCount; ++p)
            {
                setUnits (forPerson (p, transpos), (float) (p - 3));
                setUnits (forPerson (p, startDelay), 5.0f * (float) p);
                setUnits (forPerson (p, precision), 60.0f);
                setUnits (forPerson (p, detune), 40.0f);
                setUnits (forPerson (p, pan), -0.6f + 0.2f * (float) p);
                set (forPerson (p, distance), 0.5f);
                set (forPerson (p, bypass), 0.0f);
            }
            set (dryWetBypass, 0.0f);
            set (ParameterIndex::midi, 0.0f);
            set (hightpass, 0.0f);
            set (dryWet, 0.5f);
            set (reverbAmbient, 0.5f);
            setUnits (reverbType, (float) reverbTypeValue);

            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        ~Session() { MidiInputDevices::setQuery ({}); }

        void set (int index, float normalised) { list[(size_t) index]->setValueNotifyingHost (normalised); }
        void setUnits (int index, float units) { set (index, list[(size_t) index]->convertTo0to1 (units)); }

        // One block of noise with the changes due before it applied on the calling thread.
        juce::AudioBuffer<float> block (int number, const std::vector<Change>& automation)
        {
            for (const auto& change : automation)
                if (change.block == number)
                    set (change.index, change.normalised);

            auto buffer = signals::noise (2, blockSize, number + 1);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            return buffer;
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
    };

    // Runs work on a thread of its own; the message thread only waits for it.
    void onAudioThread (const std::function<void()>& work)
    {
        std::thread audio (work);
        audio.join();
    }

}

TEST (Automation, TheSameAutomationRendersBitIdenticalTwice)
{
    const std::vector<Change> automation = {
        { 3, dryWet, 0.9f },
        { 5, inputGain, 0.3f },
        { 8, forPerson (2, loudness), 0.2f },
        { 9, forPerson (4, distance), 0.1f },
        { 12, forPerson (1, startDelay), 0.8f },
        { 14, outputGain, 0.4f },
        { 15, forPerson (5, pan), 0.9f },
        { 18, forPerson (0, transpos), 1.0f },
        { 20, forPerson (3, bypass), 1.0f },
        { 24, hightpass, 1.0f },
        { 26, forPerson (6, detune), 1.0f },
        { 30, forPerson (3, bypass), 0.0f },
    };

    // Offline renders, as a host renders a mixdown: a transposition is set in the block instead of
    // waiting for the worker, so nothing depends on another thread's timing.
    std::vector<juce::AudioBuffer<float>> renders[2];
    for (auto& render : renders)
    {
        Session session (0);
        session.processor.setNonRealtime (true);
        onAudioThread (
            [&]
            {
                for (int b = 0; b < 60; ++b)
                    render.push_back (session.block (b, automation));
            });
    }

    for (size_t b = 0; b < renders[0].size(); ++b)
        EXPECT_TRUE (identical (renders[0][b], renders[1][b], 2)) << "block " << b;
}

TEST (Automation, EachParameterIsFollowedFromTheBlockItWasSetBefore)
{
    // Two instances in step; one of them gets the change before block changeBlock. They must
    // agree before it and differ from it on. What acts on the persons' input is heard once it has
    // come through the shifter (its head start and its own lag, up to about 90 ms: 9 blocks); the
    // LFO moves the delay at the end of each block, one block later still.
    constexpr int changeBlock = 30;
    constexpr int atOnce = 0, behindShifter = 9, behindLfo = 10;
    struct ParameterCase
    {
        const char* what;
        int index;
        float normalised;
        int heardWithin;
    };
    const ParameterCase cases[] = {
        { "DryWet", dryWet, 1.0f, atOnce },
        { "Input Gain", inputGain, 0.4f, behindShifter },
        { "Output Gain", outputGain, 0.4f, atOnce },
        { "DryWet Bypass", dryWetBypass, 1.0f, atOnce },
        { "Hightpass", hightpass, 1.0f, behindShifter },
        { "Loudness", forPerson (0, loudness), 0.1f, atOnce },
        { "Distance", forPerson (0, distance), 0.0f, atOnce },
        { "Start Delay", forPerson (6, startDelay), 1.0f, atOnce },
        { "Pan", forPerson (0, pan), 0.0f, atOnce },
        { "Transpos", forPerson (0, transpos), 1.0f, atOnce },
        { "Bypass", forPerson (0, bypass), 1.0f, atOnce },
        { "Precision", forPerson (0, precision), 1.0f, behindLfo },
        { "Detune", forPerson (0, detune), 1.0f, behindLfo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Session changed (0), unchanged (0);

        const std::vector<Change> automation = { { changeBlock, c.index, c.normalised } };
        std::vector<float> differences;
        onAudioThread (
            [&]
            {
                for (int b = 0; b <= changeBlock + c.heardWithin; ++b)
                    differences.push_back (largestDifference (changed.block (b, automation), unchanged.block (b, {})));
            });

        EXPECT_EQ (*std::max_element (differences.begin(), differences.begin() + changeBlock), 0.0f);
        EXPECT_TRUE (std::any_of (differences.begin() + changeBlock, differences.end(), [] (float d) { return d > 0.0f; }));
    }
}

TEST (Automation, ReverbSettingsReachTheReverbInTheirBlock)
{
    // Length and Decay ask for a rebuild, and a type for its response, without the message thread.
    Session session (10);
    ASSERT_TRUE (waitForReverb (session.processor.getReverb(), [&session] { session.block (-1, {}); }));
    const auto& reverb = session.processor.getReverb();
    auto* type = session.list[(size_t) reverbType];

    onAudioThread (
        [&]
        {
            session.block (0, { { 0, reverbLength, 0.25f }, { 0, reverbDecay, 0.75f } });
            EXPECT_FLOAT_EQ (reverb.getLengthValue(), 0.25f);
            EXPECT_FLOAT_EQ (reverb.getDecayValue(), 0.75f);
            EXPECT_TRUE (reverb.hasWorkInFlight());

            session.block (1, { { 1, reverbType, type->convertTo0to1 (20.0f) } });
            EXPECT_EQ (reverb.getRequestedType(), 20);
        });
}
