#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"

namespace
{
    using namespace ParameterIndex;

    struct BlockProcessing : testing::Test
    {
        static constexpr double rate = 48000.0;
        static constexpr int blockSize = 512;

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();

        BlockProcessing() { MidiInputDevices::setQuery ([] { return 1; }); }
        ~BlockProcessing() override { MidiInputDevices::setQuery ({}); }

        void set (int index, float normalised) { list[(size_t) index]->setValueNotifyingHost (normalised); }
        float value (int index) const { return list[(size_t) index]->getValue(); }

        void prepare (int numSamples = blockSize)
        {
            processor.setRateAndBufferSizeDetails (rate, numSamples);
            processor.prepareToPlay (rate, numSamples);
        }

        static juce::AudioBuffer<float> noise (int channels, int numSamples, int seed = 1)
        {
            juce::Random random (seed);
            juce::AudioBuffer<float> buffer (channels, numSamples);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            return buffer;
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        void processMidi (std::initializer_list<juce::MidiMessage> messages)
        {
            juce::MidiBuffer midi;
            int position = 0;
            for (const auto& m : messages)
                midi.addEvent (m, position++);
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        static bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
        {
            for (int c = 0; c < channels; ++c)
                if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                    return false;
            return true;
        }
    };

    constexpr float zeroDb = 1.0f / 6.0f; // gain parameters: +12 dB at 0, -60 dB at 1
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
    const Case cases[] = { { zeroDb, 1.0f }, { 1.0f, 0.001f }, { 0.0f, 3.9810717f } };

    for (const auto& c : cases)
    {
        set (inputGain, c.normalised);
        prepare();
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, i % 2 == 0 ? 0.2f : -0.2f);
        process (buffer);
        EXPECT_NEAR (processor.inputPeakLevels[0], 0.2f * c.expectedGain, 1.0e-5f);
        EXPECT_NEAR (processor.inputRmsLevels[1], 0.2f * c.expectedGain, 1.0e-5f);
    }
}

TEST_F (BlockProcessing, MidiNotesDrivePersons)
{
    set (midi, 1.0f);
    prepare();
    auto on = [] (int note, juce::uint8 velocity = 100) { return juce::MidiMessage::noteOn (1, note, velocity); };
    auto off = [] (int note) { return juce::MidiMessage::noteOff (1, note); };
    auto transposOf = [this] (int person) { return list[(size_t) forPerson (person, transpos)]->convertFrom0to1 (value (forPerson (person, transpos))); };
    auto bypassed = [this] (int person) { return value (forPerson (person, bypass)) != 0.0f; };

    processMidi ({ on (60) });
    EXPECT_FLOAT_EQ (value (forPerson (0, transpos)), 0.5f);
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

    set (forPerson (2, bypass), 0.0f);                              // un-bypassed by hand while no key is held
    processMidi ({});
    EXPECT_TRUE (bypassed (2));
}

TEST_F (BlockProcessing, MidiIsIgnoredWithoutADeviceAndReleasesAreNotLostWhileOff)
{
    MidiInputDevices::setQuery ([] { return 0; });
    set (midi, 1.0f);
    for (int p = 0; p < 7; ++p)
        set (forPerson (p, bypass), 0.0f);
    prepare();

    processMidi ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ (value (forPerson (p, bypass)), 0.0f) << p;

    MidiInputDevices::setQuery ([] { return 1; });
    processMidi ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) });
    EXPECT_EQ (value (forPerson (0, bypass)), 0.0f);
    EXPECT_EQ (value (forPerson (1, bypass)), 1.0f);

    set (midi, 0.0f);
    processMidi ({ juce::MidiMessage::noteOff (1, 64) }); // released while the mapping is off
    set (midi, 1.0f);
    processMidi ({});
    EXPECT_EQ (value (forPerson (0, bypass)), 1.0f);       // no stuck note keeps person 1 playing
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
    EXPECT_GT (processor.inputRmsLevels[1], 0.0f); // both engine sides are fed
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

TEST_F (BlockProcessing, LatencyIsANonNegativeSampleCount)
{
    prepare();
    EXPECT_GE (processor.getLatencySamples(), 0);
}
