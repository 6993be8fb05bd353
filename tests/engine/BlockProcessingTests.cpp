#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/ReverbResponses.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include "tests/support/MessagePump.h"

#include <mutex>
#include <chrono>
#include <thread>


using BufferMeasures::allFinite;
using BufferMeasures::rms;
using BufferMeasures::identical;
using BufferMeasures::largestDifference;
using signals::burst;
using signals::noise;
using signals::sine;

namespace
{
    using namespace ParameterIndex;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float zeroDb = 1.0f / 6.0f; // gain parameters: +12 dB at 0, -60 dB at 1

    // One plug-in instance with the means to set it up and run it.
    struct Plugin
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();

        PersonParameters parametersOf (int person) const { return PersonParameters::of (list, person); }

        static void set (juce::RangedAudioParameter& parameter, float normalised)
        {
            parameter.setValueNotifyingHost (normalised);
        }
        void set (int index, float normalised) { set (*list[(size_t) index], normalised); }
        float value (int index) const { return list[(size_t) index]->getValue(); }

        // Sets a parameter in its own units (ms, semitones, dB...).
        static void setUnits (juce::RangedAudioParameter& parameter, float units)
        {
            set (parameter, parameter.convertTo0to1 (units));
        }
        void setUnits (int index, float units) { setUnits (*list[(size_t) index], units); }

        void prepare (int numSamples = blockSize, double sampleRate = rate)
        {
            // The tests render faster than real time, as a host's bounce does, and say so: the
            // reverb's tail is then waited for rather than left out when it is late.
            processor.setNonRealtime (true);
            processor.setRateAndBufferSizeDetails (sampleRate, numSamples);
            processor.prepareToPlay (sampleRate, numSamples);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        // Runs a whole signal through in blocks and returns what came out.
        juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int numSamples = blockSize)
        {
            auto output = input;
            for (int start = 0; start < input.getNumSamples(); start += numSamples)
            {
                const auto length = juce::jmin (numSamples, input.getNumSamples() - start);
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
                process (block);
            }
            return output;
        }

        // Every person playing: transposed apart, placed across the field, near, at 0 dB, with
        // its delay modulated (or not) and a short start delay.
        void setPersonsPlaying (bool modulated)
        {
            for (int p = 0; p < personCount; ++p)
            {
                const auto person = parametersOf (p);
                setUnits (person.startDelay, 3.0f * (float) p);
                setUnits (person.pitchRate, modulated ? 10.0f : 0.0f);
                setUnits (person.precision, 60.0f);
                setUnits (person.detune, modulated ? 40.0f : 0.0f);
                setUnits (person.pan, -0.6f + 0.2f * (float) p);
                setUnits (person.distance, 1.0f);
                setUnits (person.transpos, (float) (p % 2 == 0 ? 7 - p : p - 12));
                setUnits (person.loudness, 0.0f);
                set (person.bypass, 0.0f);
            }
        }

        // The wet path alone at unity gains: no dry signal, no bypass, no MIDI, no high-pass.
        void setWetOnly (int reverbTypeValue, float ambientValue)
        {
            set (dryWetBypass, 0.0f);
            set (dryWet, 1.0f);
            set (inputGain, zeroDb);
            set (outputGain, zeroDb);
            set (midi, 0.0f);
            set (hightpass, 0.0f);
            setUnits (reverbType, (float) reverbTypeValue);
            set (reverbAmbient, ambientValue);
            set (reverbLength, 1.0f);
            set (reverbDecay, 0.0f);
        }

        bool reverbResponseInPlace() { return processor.getReverb().isResponsePlaying(); }

        void processSilence()
        {
            juce::AudioBuffer<float> silence (2, blockSize);
            silence.clear();
            process (silence);
        }

        // Silent blocks until the reverb plays what was asked of it and its crossfade is over.
        bool settleReverb()
        {
            return waitForReverb (processor.getReverb(), [this] { processSilence(); });
        }
    };


    // Silent blocks through every instance in step, until each reverb plays its response, so that
    // the instances' outputs stay comparable sample by sample.
    bool settleInStep (std::initializer_list<Plugin*> plugins)
    {
        const auto silentBlock = [&plugins]
        {
            for (auto* plugin : plugins)
                plugin->processSilence();
        };

        for (auto* plugin : plugins)
            if (! waitForReverb (plugin->processor.getReverb(), silentBlock))
                return false;
        return true;
    }

    struct BlockProcessing : testing::Test, Plugin
    {
        BlockProcessing() { MidiInputDevices::setQuery ([] { return 1; }); }
        ~BlockProcessing() override { MidiInputDevices::setQuery ({}); }

        void processMidi (std::initializer_list<juce::MidiMessage> messages)
        {
            juce::MidiBuffer midi;
            int position = 0;
            for (const auto& m : messages)
                midi.addEvent (m, position++);
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);
            // The parameters follow the mapping on the message thread.
            MessagePump::deliverPending();
            MessagePump::runUntil ([this] { return ! processor.hasParameterValuesToPublish(); });
        }
    };
}

TEST_F (BlockProcessing, GlobalBypassAndDryOnlyMixPassTheInputUntouched)
{
    struct Case { const char* what; float bypass, dryWetValue; };
    const Case cases[] = { { "bypass engaged", 0.8402778f, 0.7f }, { "DryWet 0 at 0 dB", 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (dryWetBypass, c.bypass);
        set (dryWet, c.dryWetValue);
        set (outputGain, zeroDb);
        set (inputGain, 0.9f);
        prepare();

        for (int block = 0; block < 4; ++block)
        {
            const auto input = noise (2, blockSize, block + 1);
            auto buffer = input;
            process (buffer);
            EXPECT_TRUE (identical (buffer, input, 2));
        }
    }
}

TEST_F (BlockProcessing, MetersFollowTheInputGain)
{
    set (dryWetBypass, 0.0f);
    struct Case { float normalised; float expectedGain; };
    // -12 dB is a level like any other.
    const Case cases[] = { { zeroDb, 1.0f }, { 1.0f, 0.001f }, { 0.0f, 3.9810717f }, { 1.0f / 3.0f, 0.2511886f } };

    for (const auto& c : cases)
    {
        set (inputGain, c.normalised);
        prepare();
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, i % 2 == 0 ? 0.2f : -0.2f);
        process (buffer);
        EXPECT_NEAR (processor.inputPeakLevels[0].load(), 0.2f * c.expectedGain, 1.0e-5f);
        EXPECT_NEAR (processor.inputRmsLevels[1].load(), 0.2f * c.expectedGain, 1.0e-5f);
    }
}

TEST_F (BlockProcessing, MidiNotesDrivePersons)
{
    set (midi, 1.0f);
    prepare();
    auto on = [] (int note, juce::uint8 velocity = 100) { return juce::MidiMessage::noteOn (1, note, velocity); };
    auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };
    auto transposOf = [this] (int person)
    {
        const auto& t = parametersOf (person).transpos;
        return t.convertFrom0to1 (t.getValue());
    };
    auto bypassed = [this] (int person) { return parametersOf (person).bypass.getValue() != 0.0f; };

    processMidi ({ on (60) });
    EXPECT_FLOAT_EQ (parametersOf (0).transpos.getValue(), 0.5f);
    EXPECT_FALSE (bypassed (0));
    for (int p = 1; p < 7; ++p)
        EXPECT_TRUE (bypassed (p)) << p;

    processMidi ({ on (47), on (73), on (48), on (72) });
    EXPECT_FLOAT_EQ (transposOf (1), -12.0f);
    EXPECT_FLOAT_EQ (transposOf (2), 12.0f);
    EXPECT_TRUE (bypassed (3));

    processMidi ({ on (50), on (52), on (53), on (55), on (57) }); // slots 3 to 6, the last is dropped
    EXPECT_FLOAT_EQ (transposOf (6), -5.0f);
    processMidi ({ off (57) });                                     // the dropped note's release changes nothing
    EXPECT_FALSE (bypassed (6));

    processMidi ({ off (60), on (52) });                            // the same note twice takes two slots
    EXPECT_FLOAT_EQ (transposOf (0), -8.0f);
    processMidi ({ off (52) });                                     // its first release frees the lower slot
    EXPECT_TRUE (bypassed (0));
    EXPECT_FALSE (bypassed (4));

    processMidi ({ on (55, 0) });                                   // velocity 0 releases
    EXPECT_TRUE (bypassed (6));

    processMidi ({ off (48), off (72), off (50), off (52), off (53) });
    for (int p = 0; p < 7; ++p)
        EXPECT_TRUE (bypassed (p)) << p;

    set (parametersOf (2).bypass, 0.0f); // un-bypassed by hand while no key is held
    processMidi ({});
    EXPECT_TRUE (bypassed (2));
}

TEST_F (BlockProcessing, AMidiNoteSteersItsPersonAtOnceAndReachesTheParametersOnTheMessageThread)
{
    // The host's view of the parameters: every change it is told of, and whether it came on the
    // message thread.
    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            const std::lock_guard<std::mutex> hold (lock);
            changes.emplace_back (index, value);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::mutex lock;
        std::vector<std::pair<int, float>> changes;
        bool allOnMessageThread = true;
    } host;

    setPersonsPlaying (false);
    setWetOnly (0, 0.0f);
    setUnits (forPerson (0, transpos), 0.0f);
    set (midi, 1.0f);
    prepare();
    MessagePump::runUntil ([this] { return ! processor.hasParameterValuesToPublish(); });
    processor.addListener (&host);

    // G4 on the audio thread, then A4 at the pace of real time, with no message loop meanwhile,
    // until the person has sung for 0.4 s: it stays silent until the worker has set its shifter
    // up, which on a busy machine can take a while.
    std::vector<float> played;
    std::thread audio ([&]
    {
        signals::Sine a4 { 440.0, rate };
        const auto blocksToHear = (int) (0.4 * rate) / blockSize + 1;
        const auto blockDuration = std::chrono::microseconds ((int) (1.0e6 * blockSize / rate));
        int singingBlocks = 0;
        for (int b = 0; b < 20 * (int) rate / blockSize && singingBlocks < blocksToHear; ++b)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            a4.fill (buffer);
            juce::MidiBuffer notes;
            if (b == 0)
                notes.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 0);
            processor.processBlock (buffer, notes);
            played.insert (played.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            singingBlocks = buffer.getMagnitude (0, 0, blockSize) > 0.01f ? singingBlocks + 1 : 0;
            std::this_thread::sleep_for (blockDuration);
        }
    });
    audio.join();

    // The person sings a fifth up already; its parameter, and so the host, has not moved.
    played.erase (played.begin(), played.begin() + (std::ptrdiff_t) (played.size() - (size_t) (0.4 * rate)));
    EXPECT_NEAR (signals::peakFrequency (played, rate, 14), 440.0 * std::pow (2.0, 7.0 / 12.0), 3.0);
    EXPECT_FLOAT_EQ (list[(size_t) forPerson (0, transpos)]->convertFrom0to1 (value (forPerson (0, transpos))), 0.0f);
    EXPECT_TRUE (host.changes.empty());

    // The message thread brings Transpos 1 to +7 for the host and the editor.
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! processor.hasParameterValuesToPublish(); }));
    EXPECT_FLOAT_EQ (list[(size_t) forPerson (0, transpos)]->convertFrom0to1 (value (forPerson (0, transpos))), 7.0f);
    const auto transposIndex = list[(size_t) forPerson (0, transpos)]->getParameterIndex();
    EXPECT_TRUE (std::any_of (host.changes.begin(), host.changes.end(), [&] (const auto& change) { return change.first == transposIndex; }));
    EXPECT_TRUE (host.allOnMessageThread);
    processor.removeListener (&host);
}

TEST_F (BlockProcessing, ABlockWithoutSamplesChangesNothing)
{
    // Two instances in step; one is given empty blocks while a person's bypass is pending: it
    // must go on exactly as the other, fading the person out in its next real block.
    Plugin other;
    for (auto* plugin : { static_cast<Plugin*> (this), &other })
    {
        plugin->setPersonsPlaying (false);
        plugin->setWetOnly (0, 0.0f);
        plugin->prepare();
        plugin->render (noise (2, blockSize * 20));
        plugin->set (forPerson (3, bypass), 1.0f);
    }

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);
    process (empty);

    for (int b = 0; b < 10; ++b)
    {
        auto mine = noise (2, blockSize, b), theirs = mine;
        process (mine);
        other.process (theirs);
        EXPECT_TRUE (identical (mine, theirs, 2)) << "block " << b;
    }
}

TEST_F (BlockProcessing, ARateChangeFoundInABlockPassesTheDrySignalWhileTheWorkerPreparesInRealTime)
{
    setPersonsPlaying (false);
    setWetOnly (0, 0.0f);
    set (dryWet, 0.5f);
    prepare();
    processor.setNonRealtime (false);
    render (noise (2, blockSize * 10));

    // A host that changes its rate without preparing again.
    processor.setRateAndBufferSizeDetails (96000.0, blockSize);
    const auto input = noise (2, blockSize, 3);
    auto buffer = input;
    process (buffer);
    EXPECT_TRUE (identical (buffer, input, 2));

    // The persons come back once the worker is done.
    EXPECT_TRUE (MessagePump::runUntil ([&]
    {
        auto next = input;
        process (next);
        return ! identical (next, input, 2);
    }));
    EXPECT_EQ (processor.getFailedPreparations(), 0);
    EXPECT_FALSE (processor.isPreparationHeldUpByStoppedWorker());
}

TEST_F (BlockProcessing, ARateChangeFoundInABlockOfAnOfflineRenderIsPreparedInThatBlock)
{
    // The same change in a render that must be complete: the block prepares the engine itself,
    // even while the worker is busy, and mixes like every later block instead of passing the input.
    setPersonsPlaying (false);
    setWetOnly (0, 0.0f);
    set (dryWet, 0.5f);
    prepare();
    render (noise (2, blockSize * 10));

    BusyWorker busy;
    processor.setRateAndBufferSizeDetails (96000.0, blockSize);
    const auto input = noise (2, blockSize, 3);
    auto buffer = input;
    process (buffer);
    EXPECT_FALSE (identical (buffer, input, 2));
}

TEST_F (BlockProcessing, MidiIsIgnoredWithoutADeviceAndReleasesAreNotLostWhileOff)
{
    MidiInputDevices::setQuery ([] { return 0; });
    set (midi, 1.0f);
    for (int p = 0; p < 7; ++p)
        set (parametersOf (p).bypass, 0.0f);
    prepare();

    processMidi ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ (parametersOf (p).bypass.getValue(), 0.0f) << p;

    MidiInputDevices::setQuery ([] { return 1; });
    processMidi ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    EXPECT_EQ (parametersOf (0).bypass.getValue(), 0.0f);
    EXPECT_EQ (parametersOf (1).bypass.getValue(), 1.0f);

    set (midi, 0.0f);
    processMidi ({ juce::MidiMessage::noteOff (1, 64) }); // released while the mapping is off
    set (midi, 1.0f);
    processMidi ({});
    EXPECT_EQ (parametersOf (0).bypass.getValue(), 1.0f); // no stuck note keeps person 1 playing
}

TEST_F (BlockProcessing, SidechainReplacesTheDrySourceOnlyWhenItCarriesSignal)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    set (outputGain, zeroDb);

    struct Case { const char* what; float sidechainLevel; float bypass; bool sidechainExpected; };
    const Case cases[] = {
        { "silent, mixed", 0.00005f, 0.0f, false },  { "signal, mixed", 0.3f, 0.0f, true },
        { "silent, bypass", 0.00005f, 1.0f, false }, { "signal, bypass", 0.3f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (dryWetBypass, c.bypass);
        set (dryWet, 0.0f);
        prepare();
        auto buffer = noise (4, blockSize);
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, (i % 2 == 0 ? 1.0f : -1.0f) * c.sidechainLevel);
        const auto input = buffer;
        process (buffer);

        const int source = c.sidechainExpected ? 2 : 0;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch + source), sizeof (float) * blockSize), 0);
    }
}

TEST_F (BlockProcessing, MonoLayoutTouchesOnlyItsOwnChannel)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    set (dryWetBypass, 0.0f);
    set (dryWet, 0.0f);
    set (outputGain, zeroDb);
    prepare();

    const auto input = noise (1, blockSize);
    auto buffer = input;
    process (buffer);
    EXPECT_TRUE (identical (buffer, input, 1));
    EXPECT_GT (processor.inputRmsLevels[1].load(), 0.0f); // both engine sides are fed
}

TEST_F (BlockProcessing, BlocksOfAnyLengthAreProcessedAtTheirLength)
{
    set (dryWetBypass, 0.0f);
    set (dryWet, 0.0f);
    set (outputGain, zeroDb);
    prepare();

    for (int length : { 512, 17, 1, 1024, 300 })
    {
        SCOPED_TRACE (length);
        const auto input = noise (2, length, length);
        auto buffer = input;
        process (buffer);
        EXPECT_TRUE (identical (buffer, input, 2));
    }
}

TEST_F (BlockProcessing, OutputGainActsOnTheMainOutputOnly)
{
    set (dryWetBypass, 0.0f);
    set (dryWet, 0.0f);
    set (outputGain, 1.0f); // -60 dB, not silence
    prepare();
    for (int block = 0; block < 20; ++block) // past the ramp
    {
        auto buffer = noise (2, blockSize);
        process (buffer);
    }
    auto buffer = noise (2, blockSize);
    const auto input = buffer;
    process (buffer);
    EXPECT_NEAR (buffer.getSample (0, 10), input.getSample (0, 10) * 0.001f, 1.0e-7f);
    EXPECT_NEAR (buffer.getSample (1, 99), input.getSample (1, 99) * 0.001f, 1.0e-7f);
}

TEST_F (BlockProcessing, LatencyIsTheDryPathsDelayOfNothingAndTheHostHearsOfNoChange)
{
    struct LatencyReports : juce::AudioProcessorListener
    {
        int count = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            count += details.latencyChanged ? 1 : 0;
        }
    } reports;
    processor.addListener (&reports);

    // The dry signal reaches the output in the same sample, whatever the preparation costs: a
    // selection of the longest response, the whole engine at work, or the global bypass.
    struct PreparationCase { double sampleRate; int blockSize; float bypassValue; int reverbTypeValue; };
    const PreparationCase cases[] = {
        { 48000.0, 512, 0.0f, 34 }, { 44100.0, 64, 0.0f, 10 }, { 96000.0, 2048, 1.0f, 0 },
        { 22050.0, 256, 0.0f, 34 }, { 192000.0, 128, 0.0f, 5 }, { 48000.0, 512, 1.0f, 34 },
    };

    setPersonsPlaying (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize);
        setWetOnly (c.reverbTypeValue, 0.5f);
        set (dryWetBypass, c.bypassValue);
        prepare (c.blockSize, c.sampleRate);
        EXPECT_EQ (processor.getLatencySamples(), 0);
    }

    EXPECT_EQ (reports.count, 0);
    processor.removeListener (&reports);
}

TEST_F (BlockProcessing, AHostRateSinglePrecisionCannotHoldIsPreparedOnce)
{
    // Preparing sets the mix at once; a prepared engine starts a 100 ms ramp to a new mix, and
    // its first block is still all but dry.
    for (const auto sampleRate : { 44100.1, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        setPersonsPlaying (false);
        setWetOnly (0, 0.0f);
        set (dryWet, 0.0f);
        prepare (blockSize, sampleRate);
        render (noise (2, blockSize * 4));
        set (dryWet, 1.0f);

        const auto input = noise (2, blockSize);
        auto buffer = input;
        process (buffer);
        EXPECT_LT (largestDifference (buffer, input), 0.001f);
    }
}

TEST_F (BlockProcessing, EveryHostRateGivesFiniteOutputWithThePersonsInIt)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
    {
        SCOPED_TRACE (sampleRate);
        setPersonsPlaying (true);
        setWetOnly (10, 0.5f);
        set (hightpass, 1.0f);
        prepare (blockSize, sampleRate);

        const auto length = (int) (0.4 * sampleRate);
        const auto output = render (sine (330.0, sampleRate, length));
        EXPECT_TRUE (allFinite (output));
        EXPECT_GT (rms (output, length / 2, length), 0.01);
    }
}

TEST_F (BlockProcessing, HighPassActsOnThePersonsOnly)
{
    // Untransposed, unmodulated persons keep the input's frequency.
    setPersonsPlaying (false);
    for (int p = 0; p < personCount; ++p)
        setUnits (parametersOf (p).transpos, 0.0f);

    const auto length = (int) rate / 2;
    struct Case { double frequency, lowestRatio, highestRatio; }; // persons' level with the filter against without
    const Case cases[] = { { 40.0, 0.0, 0.2 }, { 2000.0, 0.85, 1.15 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        const auto input = sine (c.frequency, rate, length);
        double persons[2] {};

        for (int filtered = 0; filtered < 2; ++filtered)
        {
            setWetOnly (0, 0.0f);
            set (hightpass, (float) filtered);
            prepare();
            persons[filtered] = rms (render (input), length / 2, length);
        }

        ASSERT_GT (persons[0], 0.01);
        EXPECT_GE (persons[1] / persons[0], c.lowestRatio);
        EXPECT_LE (persons[1] / persons[0], c.highestRatio);

        // With the filter still on, the dry path passes the input as it came.
        set (dryWet, 0.0f);
        prepare();
        EXPECT_TRUE (identical (render (input), input, 2));
    }
}

TEST_F (BlockProcessing, AReverbTypeChangeIsHeardAndNoneFadesTheTailOut)
{
    setPersonsPlaying (false);
    setWetOnly (0, 0.5f);
    prepare();

    const auto burstLength = (int) (0.1 * rate), total = (int) (0.8 * rate);
    const auto tailFrom = (int) (0.5 * rate); // long after the persons have fallen silent
    const auto signal = burst (burstLength, total);

    const auto withoutReverb = render (signal);
    const auto level = rms (withoutReverb, 0, burstLength);
    ASSERT_GT (level, 0.01);
    EXPECT_LT (rms (withoutReverb, tailFrom, total), level * 1.0e-5);

    setUnits (reverbType, 10.0f);
    ASSERT_TRUE (settleReverb());
    const auto withReverb = render (signal);
    EXPECT_GT (rms (withReverb, tailFrom, total), level * 1.0e-3);

    // The tail is still ringing; "None" fades it out over the reverb level's 100 ms ramp
    // instead of cutting it, and then the reverb is silent.
    const auto ramp = (int) (0.1 * rate);
    const auto stillRinging = render (signal);
    const auto tailLevel = rms (stillRinging, total - blockSize, total);
    ASSERT_GT (tailLevel, level * 1.0e-4);

    setUnits (reverbType, 0.0f);
    juce::AudioBuffer<float> silence (2, ramp + blockSize * 4);
    silence.clear();
    const auto fading = render (silence);
    EXPECT_GT (rms (fading, 0, blockSize), tailLevel * 0.5);
    EXPECT_LT (rms (fading, ramp / 2, ramp / 2 + blockSize), rms (fading, 0, blockSize));
    EXPECT_LT (rms (fading, ramp + blockSize, fading.getNumSamples()), level * 1.0e-5);
}

TEST_F (BlockProcessing, AReverbRequestMadeUnderTheGlobalBypassWaitsForItsEnd)
{
    setWetOnly (0, 0.5f);
    prepare();
    set (dryWetBypass, 1.0f);
    setUnits (reverbType, 10.0f);

    auto& reverb = processor.getReverb();
    for (int block = 0; block < 3; ++block)
    {
        auto buffer = noise (2, blockSize, block);
        process (buffer);
        MessagePump::run (20);
    }
    EXPECT_NE (reverb.getPendingRequests() & ConvolutionReverb::selectRequest, 0);
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);

    set (dryWetBypass, 0.0f);
    auto buffer = noise (2, blockSize);
    process (buffer);
    EXPECT_EQ (reverb.getPendingRequests() & ConvolutionReverb::selectRequest, 0);
    ASSERT_TRUE (settleReverb());
    EXPECT_GT (reverb.getImpulseResponseSeconds()->load(), 0.9f);
    EXPECT_TRUE (reverb.isResponsePlaying());
}

// Instances fed the same blocks in step, so that their outputs can be compared sample by sample.
TEST (BlockProcessingMix, DryWetOneGivesThePersonsSumPlusTheReverbScaledByItsLevel)
{
    constexpr int reverbTypeValue = 10;
    std::vector<std::unique_ptr<Plugin>> alone;
    for (int p = 0; p < personCount; ++p)
    {
        alone.push_back (std::make_unique<Plugin>());
        auto& plugin = *alone.back();
        plugin.setPersonsPlaying (true);
        for (int other = 0; other < personCount; ++other)
            plugin.set (plugin.parametersOf (other).bypass, other == p ? 0.0f : 1.0f);
        plugin.setWetOnly (0, 0.5f);
    }

    Plugin together, withLevel, withDoubleLevel;
    const std::pair<Plugin*, float> reverbLevels[] = { { &together, 0.0f }, { &withLevel, 0.25f }, { &withDoubleLevel, 0.5f } };
    for (auto [plugin, level] : reverbLevels)
    {
        plugin->setPersonsPlaying (true);
        plugin->setWetOnly (reverbTypeValue, level);
    }

    std::vector<Plugin*> all;
    for (auto& plugin : alone)
        all.push_back (plugin.get());
    for (auto [plugin, level] : reverbLevels)
        all.push_back (plugin);

    for (auto* plugin : all)
        plugin->prepare();

    // Silence in step until every reverb has its response in place and has crossfaded to it.
    const auto silentBlock = [&all]
    {
        for (auto* plugin : all)
            plugin->processSilence();
    };
    for (auto [plugin, level] : reverbLevels)
        ASSERT_TRUE (waitForReverb (plugin->processor.getReverb(), silentBlock));

    const auto signal = burst ((int) (0.2 * rate), (int) (0.8 * rate));
    std::vector<juce::AudioBuffer<float>> outputs;
    for (auto* plugin : all)
        outputs.push_back (plugin->render (signal));

    juce::AudioBuffer<float> sum (2, signal.getNumSamples());
    sum.clear();
    for (int p = 0; p < personCount; ++p)
        for (int c = 0; c < 2; ++c)
            sum.addFrom (c, 0, outputs[(size_t) p], c, 0, sum.getNumSamples());

    const auto& persons = outputs[personCount];
    ASSERT_GT (rms (persons, 0, signal.getNumSamples()), 0.01);
    EXPECT_LT (largestDifference (persons, sum), 1.0e-5f);

    // What the reverb level adds is the reverb itself, scaled by the level.
    auto reverbTerm = outputs[personCount + 1], doubleReverbTerm = outputs[personCount + 2];
    for (int c = 0; c < 2; ++c)
    {
        reverbTerm.addFrom (c, 0, persons, c, 0, persons.getNumSamples(), -1.0f);
        doubleReverbTerm.addFrom (c, 0, persons, c, 0, persons.getNumSamples(), -1.0f);
        doubleReverbTerm.applyGain (c, 0, persons.getNumSamples(), 0.5f);
    }
    const auto tailFrom = (int) (0.5 * rate);
    EXPECT_GT (rms (reverbTerm, tailFrom, signal.getNumSamples()), 1.0e-4);
    EXPECT_LT (largestDifference (reverbTerm, doubleReverbTerm), 1.0e-5f);
}

TEST (BlockProcessingMix, NoReverbIsHeardBeforeAResponsePlays)
{
    // A reverb level of 1 against 0: while no response plays, the two must not differ at all.
    // A preparation puts the chosen room in place at once; a room chosen later in real time plays
    // once the worker has built it.
    for (const int reverbTypeValue : { 0, 10 })
    {
        SCOPED_TRACE (reverbTypeValue);
        Plugin loud, quiet;
        for (auto [plugin, level] : { std::pair { &loud, 1.0f }, std::pair { &quiet, 0.0f } })
        {
            plugin->setPersonsPlaying (true);
            plugin->setWetOnly (0, level);
            plugin->prepare();
            plugin->processor.setNonRealtime (false);
            plugin->setUnits (reverbType, (float) reverbTypeValue);
        }

        int compared = 0;
        for (int block = 0; block < 20; ++block)
        {
            auto a = noise (2, blockSize, block), b = a;
            loud.process (a);
            quiet.process (b);

            if (loud.reverbResponseInPlace())
                break;

            EXPECT_TRUE (identical (a, b, 2)) << "block " << block;
            ++compared;
        }

        EXPECT_GE (compared, reverbTypeValue == 0 ? 20 : 1);
    }
}

TEST (BlockProcessingMix, HalfDryHalfWetIsTheMeanOfTheInputAndTheWetMix)
{
    // out = (1 - dw) x dry + (4 x level x reverb + persons) x dw: at DryWet 0.5 exactly half the
    // input and half of what DryWet 1 gives, the reverb included.
    Plugin half, wet;
    for (auto [plugin, dryWetValue] : { std::pair { &half, 0.5f }, std::pair { &wet, 1.0f } })
    {
        plugin->setPersonsPlaying (true);
        plugin->setWetOnly (1, 0.3f);
        plugin->set (dryWet, dryWetValue);
        plugin->prepare();
    }

    ASSERT_TRUE (settleInStep ({ &half, &wet }));

    const auto input = noise (2, (int) (0.5 * rate), 11);
    const auto halfOut = half.render (input);
    const auto wetOut = wet.render (input);

    auto expected = input;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            expected.setSample (c, i, 0.5f * input.getSample (c, i) + wetOut.getSample (c, i) * 0.5f);

    ASSERT_GT (rms (wetOut, 0, input.getNumSamples()), 0.01);
    EXPECT_LT (largestDifference (halfOut, expected), 1.0e-6f);
}

TEST (BlockProcessingMix, TheReverbTermIsFourTimesItsLevelTimesThePersonsConvolvedWithTheResponse)
{
    // At the responses' own rate the convolution holds the trimmed, faded response with its
    // silent ends cut and its energy normalised; what a reverb level adds to the wet mix is that
    // response convolved with the persons' sum, times 4 x the level.
    constexpr double responseRate = 44100.0;
    constexpr int type = 1;
    constexpr float level = 0.35f;
    Plugin persons, withReverb;
    for (auto [plugin, ambientValue] : { std::pair { &persons, 0.0f }, std::pair { &withReverb, level } })
    {
        plugin->setPersonsPlaying (true);
        plugin->setWetOnly (type, ambientValue);
        plugin->set (reverbLength, 0.8f);
        plugin->set (reverbDecay, 0.4f);
        plugin->prepare (blockSize, responseRate);
    }

    ASSERT_TRUE (settleInStep ({ &persons, &withReverb }));

    const auto length = (int) (0.3 * responseRate);
    const auto signal = burst ((int) (0.1 * responseRate), length);
    const auto sum = persons.render (signal);
    const auto mixed = withReverb.render (signal);
    const auto response = ReverbResponses::expectedLoad (type, 0.8f, 0.4f);

    ASSERT_GT (rms (sum, 0, length), 0.01);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        const auto* h = response.getReadPointer (c);
        const auto* x = sum.getReadPointer (c);
        double worst = 0.0, largest = 0.0;

        for (int n = 0; n < length; ++n)
        {
            double convolved = 0.0;
            for (int k = 0; k <= n && k < response.getNumSamples(); ++k)
                convolved += (double) h[k] * x[n - k];

            const auto expected = 4.0 * level * convolved;
            const auto actual = (double) mixed.getSample (c, n) - (double) sum.getSample (c, n);
            worst = std::max (worst, std::abs (actual - expected));
            largest = std::max (largest, std::abs (expected));
        }

        ASSERT_GT (largest, 1.0e-3);
        EXPECT_LT (worst, 1.0e-4 * largest);
    }
}

TEST (BlockProcessingMix, ABadInputSampleIsHeardAsSilenceAndNothingElse)
{
    // One sample that is not a number (or is infinite) in the input: the plug-in plays on as if
    // that sample were 0, the persons, their filters, echoes and reverb untouched by it.
    const float badSamples[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };

    for (const auto bad : badSamples)
    {
        SCOPED_TRACE (bad);
        Plugin dirty, clean;
        for (auto* plugin : { &dirty, &clean })
        {
            plugin->setPersonsPlaying (true);
            plugin->setWetOnly (1, 0.5f);
            plugin->set (dryWet, 0.5f);
            plugin->set (hightpass, 1.0f);
            plugin->prepare();
        }
        ASSERT_TRUE (settleInStep ({ &dirty, &clean }));

        auto input = sine (330.0, rate, blockSize * 40);
        input.setSample (0, blockSize * 3 + 100, bad);
        auto cleaned = input;
        cleaned.setSample (0, blockSize * 3 + 100, 0.0f);

        const auto dirtyOut = dirty.render (input);
        const auto cleanOut = clean.render (cleaned);
        EXPECT_TRUE (allFinite (dirtyOut));
        EXPECT_TRUE (identical (dirtyOut, cleanOut, 2));
        EXPECT_GT (rms (dirtyOut, blockSize * 30, blockSize * 40), 0.01);
    }
}

TEST (BlockProcessingMix, ABlockBeforeAnyRateIsKnownLeavesNothingBehind)
{
    // A host that sends a block before it says at what rate: nothing may be designed from a rate
    // of 0 that then stays in the filters once the rate is known.
    Plugin early, prepared;
    for (auto* plugin : { &early, &prepared })
    {
        plugin->setPersonsPlaying (false);
        plugin->setWetOnly (0, 0.0f);
        plugin->set (hightpass, 1.0f);
    }

    auto first = noise (2, blockSize, 5);
    early.process (first);
    EXPECT_TRUE (allFinite (first));

    for (auto* plugin : { &early, &prepared })
        plugin->prepare();

    const auto input = sine (440.0, rate, blockSize * 60);
    const auto earlyOut = early.render (input);
    const auto preparedOut = prepared.render (input);
    EXPECT_TRUE (allFinite (earlyOut));
    EXPECT_GT (rms (earlyOut, blockSize * 50, blockSize * 60), 0.01);
    EXPECT_LT (largestDifference (earlyOut, preparedOut), 1.0e-3f);
}
