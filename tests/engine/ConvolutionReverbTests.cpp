#include <gtest/gtest.h>

#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbResponses.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"


#include <cmath>
#include <limits>
#include <thread>

namespace
{
    using ReverbResponses::expectedLoad;
    using Served = ConvolutionReverb::ServedRequest;

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    void processSilentBlock (juce::AudioProcessor& processor)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        processor.processBlock (silence, midi);
    }

    // The reverb with its two parameters standing alone, prepared at 44100 Hz. The tests run on
    // the message thread, so parameter changes reach the reverb's callbacks at once; the test is
    // also the reverb's audio thread.
    class ConvolutionReverbTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Blocks run faster than real time here: the tail is waited for, never left out.
            reverb.setNonRealtime (true);
            reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        }

        void setLength (float value) { length.setValueNotifyingHost (value); }
        void setDecay (float value) { decay.setValueNotifyingHost (value); }

        void processBlock (juce::AudioBuffer<float>& block)
        {
            reverb.process (juce::dsp::AudioBlock<float> (block));
        }

        // A block as block processing runs it: requests served, then the convolution.
        void serveAndProcessSilence()
        {
            juce::AudioBuffer<float> silence (2, blockSize);
            silence.clear();
            reverb.serveRequests();
            processBlock (silence);
        }

        // Blocks and messages until all that was asked for is done and playing.
        bool settle() { return waitForReverb (reverb, [this] { serveAndProcessSilence(); }); }

        // Serves the start-up selection (no response) so that each test begins idle.
        void serveStartUp()
        {
            ASSERT_EQ (reverb.serveRequests(), Served::selection);
            ASSERT_TRUE (settle());
            ASSERT_EQ (reverb.serveRequests(), Served::none);
        }

        void selectAndLoad (int type)
        {
            reverb.requestImpulseResponse (type);
            ASSERT_EQ (reverb.serveRequests(), Served::selection);
            ASSERT_TRUE (settle());
            ASSERT_TRUE (reverb.isResponsePlaying());
        }

        // Hands requests over, block after block, until one of the given kind is handed over.
        bool serveUntil (Served wanted)
        {
            return MessagePump::runUntil ([&] { return reverb.serveRequests() == wanted; });
        }

        juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 1.0f };
        juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.0f };
        ConvolutionReverb reverb { &length, &decay };
    };
}

TEST (ConvolutionReverbTrim, LengthAndFadeFollowLengthAndDecay)
{
    struct TrimCase { int numSamples; float length, decay; int expectedLength, expectedFade; };
    const TrimCase cases[] = {
        { 44100, 1.0f, 0.0f, 44100, 44100 },      // the parameters' defaults: a full-length fade
        { 999671, 0.5f, 0.5f, 500348, 250302 },
        { 5937, 0.5f, 0.5f, 3481, 1869 },         // 2456.5 and 1612.5 round away from zero
        { 4028, 0.0f, 0.0f, 1024, 1024 },         // Length 0 keeps 1024 samples whatever the type
        { 999671, 0.0f, 0.3f, 1024, 794 },
        { 4028, 1.0f, 1.0f, 4028, 256 },          // Decay 1 fades the last 256 samples
        { 999671, 1.0f, 1.0f, 999671, 256 },
        { 1024, 0.7f, 0.0f, 1024, 1024 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numSamples << " " << c.length << " " << c.decay);
        const auto size = ConvolutionReverb::computeTrimSize (c.numSamples, c.length, c.decay);
        EXPECT_EQ (size.length, c.expectedLength);
        EXPECT_EQ (size.fade, c.expectedFade);
    }
}

TEST_F (ConvolutionReverbTest, StartsWithoutResponseAndSelectsNoneFirst)
{
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::selectRequest);
    EXPECT_EQ (reverb.getRequestedType(), 0);

    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    EXPECT_EQ (reverb.getFullImpulseResponse().getNumChannels(), 2);
    EXPECT_EQ (reverb.getFullImpulseResponse().getNumSamples(), 1);
    EXPECT_EQ (reverb.getFullImpulseResponse().getMagnitude (0, 1), 0.0f);
    EXPECT_FALSE (reverb.isResponsePlaying());

    // No response: Length and Decay changes ask for nothing, and the block passes unchanged.
    setLength (0.3f);
    setDecay (0.6f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
    EXPECT_EQ (reverb.serveRequests(), Served::none);

    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        block.setSample (0, i, std::sin ((float) i));
    const juce::AudioBuffer<float> original (block);
    processBlock (block);
    EXPECT_EQ (block.getMagnitude (0, 0, blockSize), original.getMagnitude (0, 0, blockSize));
    EXPECT_EQ (block.getSample (0, 17), original.getSample (0, 17));
}

TEST_F (ConvolutionReverbTest, TypeChangeSelectsThenRebuildsFromTheLengthAnnouncement)
{
    serveStartUp();
    reverb.requestImpulseResponse (10);
    EXPECT_EQ (reverb.getRequestedType(), 10);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::selectRequest);

    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    EXPECT_TRUE (reverb.hasWorkInFlight());

    // The worker decodes; the announcement of "Reverb Length" that follows asks for the rebuild.
    ASSERT_TRUE (MessagePump::runUntil ([this] { return reverb.getPendingRequests() == ConvolutionReverb::rebuildRequest; }));
    EXPECT_FLOAT_EQ (reverb.getImpulseResponseSeconds()->load(), 1.0f);
    EXPECT_EQ (reverb.getImpulseResponseSampleRate(), 44100.0f);
    EXPECT_EQ (reverb.getFullImpulseResponse().getNumSamples(), 44100);

    ASSERT_TRUE (serveUntil (Served::rebuild));
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 44100);
    EXPECT_TRUE (reverb.isResponsePlaying());
    EXPECT_FALSE (reverb.hasWorkInFlight());
    EXPECT_EQ (reverb.serveRequests(), Served::none);
}

TEST_F (ConvolutionReverbTest, LengthAndDecayChangesRebuildOnceWithTheLatestValues)
{
    serveStartUp();
    selectAndLoad (10);

    setLength (0.5f);
    ASSERT_EQ (reverb.serveRequests(), Served::rebuild);
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.getLastTrimSize().length, 22562);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 22562);

    // Two changes in one burst: one rebuild with both values.
    setLength (0.25f);
    setDecay (0.5f);
    ASSERT_EQ (reverb.serveRequests(), Served::rebuild);
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.getLastTrimSize().length, 11793);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 6025);
    EXPECT_EQ (reverb.serveRequests(), Served::none);
}

TEST_F (ConvolutionReverbTest, ADragRebuildsOneAtATimeAndEndsOnTheLastValue)
{
    serveStartUp();
    selectAndLoad (34);

    // A Length drag: a new value in every block. While one rebuild is on its way to the
    // convolution no other starts, and the last value is the one that ends up playing.
    int rebuilds = 0, blocks = 0;
    for (auto value = 0.9f; value > 0.3f; value -= 0.01f, ++blocks)
    {
        setLength (value);
        rebuilds += reverb.serveRequests() == Served::rebuild ? 1 : 0;
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        processBlock (silence);
        MessagePump::run (2); // about a block's time
    }

    ASSERT_TRUE (settle());
    EXPECT_GE (rebuilds, 1);
    EXPECT_LT (rebuilds, blocks / 2);
    EXPECT_EQ (reverb.getLastTrimSize().length, ConvolutionReverb::computeTrimSize (999671, length.get(), 0.0f).length);
    EXPECT_FALSE (reverb.hasWorkInFlight());

    // The same values once more give a response of the same size as the one playing; it is taken
    // in all the same, and nothing stays in flight.
    setLength (length.get());
    ASSERT_TRUE (serveUntil (Served::rebuild));
    ASSERT_TRUE (settle());
    EXPECT_FALSE (reverb.hasWorkInFlight());
    EXPECT_TRUE (reverb.isResponsePlaying());
}

TEST_F (ConvolutionReverbTest, LengthChangeAfterTypeChangeDoesNotLoseTheNewType)
{
    serveStartUp();
    selectAndLoad (10);

    // A preset sets the type, then Length and Decay, before the next block.
    reverb.requestImpulseResponse (34);
    setLength (0.5f);
    setDecay (0.5f);

    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (settle());
    EXPECT_NEAR (reverb.getImpulseResponseSeconds()->load(), 22.668f, 0.001f);
    EXPECT_EQ (reverb.getLastTrimSize().length, 500348);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 250302);

    // Once built, the convolution keeps only its partitions: the next change decodes again.
    EXPECT_EQ (reverb.getFullImpulseResponse().getNumSamples(), 1);
    setLength (0.25f);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (reverb.isResponsePlaying());
    EXPECT_EQ (reverb.getLastTrimSize().length, ConvolutionReverb::computeTrimSize (999671, 0.25f, 0.5f).length);
}

TEST_F (ConvolutionReverbTest, ValuesSetWhileNoResponseIsLoadedShapeTheNextOne)
{
    serveStartUp();
    setDecay (0.5f);
    setLength (0.25f);
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    EXPECT_EQ (reverb.getDecayValue(), 0.5f);
    EXPECT_EQ (reverb.getLengthValue(), 0.25f);

    selectAndLoad (10);
    EXPECT_EQ (reverb.getLastTrimSize().length, 11793);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 6025);
}

TEST_F (ConvolutionReverbTest, RebuildIsSkippedWhenNoResponseIsDecoded)
{
    serveStartUp();
    selectAndLoad (10);

    // The rebuild was asked for while type 10 was still loaded, and is served after "None".
    reverb.requestImpulseResponse (0);
    setLength (0.3f);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (serveUntil (Served::skippedRebuild));
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    EXPECT_FALSE (reverb.buildTrimmedImpulseResponse());
}

TEST_F (ConvolutionReverbTest, TypesOutsideTheTableSelectNoResponse)
{
    serveStartUp();

    for (int type : { 35, -1, 1000 })
    {
        SCOPED_TRACE (type);
        selectAndLoad (3);
        reverb.requestImpulseResponse (type);
        ASSERT_EQ (reverb.serveRequests(), Served::selection);
        ASSERT_TRUE (settle());
        EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
        EXPECT_EQ (reverb.getFullImpulseResponse().getNumSamples(), 1);
        EXPECT_EQ (reverb.serveRequests(), Served::none);
    }
}

TEST_F (ConvolutionReverbTest, TrimmedCopyKeepsTheStartAndFadesTheEndLinearly)
{
    serveStartUp();
    reverb.selectImpulseResponse (34);
    setLength (0.5f);
    setDecay (0.5f);
    ASSERT_TRUE (reverb.buildTrimmedImpulseResponse());

    const auto& full = reverb.getFullImpulseResponse();
    const auto& trimmed = reverb.getTrimmedImpulseResponse();
    ASSERT_EQ (trimmed.getNumChannels(), 2);
    ASSERT_EQ (trimmed.getNumSamples(), 500348);
    const auto fadeStart = 500348 - 250302;

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        for (int i : { 0, 1, 1000, fadeStart - 1 })
            EXPECT_EQ (trimmed.getSample (channel, i), full.getSample (channel, i)) << i;

        for (int j : { 0, 1, 125151, 250301 })
            EXPECT_NEAR (trimmed.getSample (channel, fadeStart + j),
                         full.getSample (channel, fadeStart + j) * (1.0f - (float) j / 250302.0f), 1.0e-6f) << j;
    }
}

TEST_F (ConvolutionReverbTest, ImpulseThroughTheConvolutionGivesTheTrimmedFadedResponse)
{
    struct LoadCase { int type; float length, decay; int hostBlockSize; };
    // Type 3 fits in the convolution's head; types 2 and 17 reach into its tail partitions.
    // A host may send blocks longer than it announced: the reverb takes them in parts. Type 3
    // twice: the second load has the size of the first, and still switches in.
    const LoadCase cases[] = { { 3, 1.0f, 0.0f, blockSize }, { 2, 1.0f, 0.5f, 1300 }, { 17, 0.6f, 0.2f, blockSize },
                               { 3, 1.0f, 0.3f, blockSize } };
    serveStartUp();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        setLength (c.length);
        setDecay (c.decay);
        selectAndLoad (c.type);

        const auto expected = expectedLoad (c.type, c.length, c.decay);

        juce::AudioBuffer<float> output (2, expected.getNumSamples() + c.hostBlockSize);
        juce::AudioBuffer<float> block (2, c.hostBlockSize);
        for (int start = 0; start < expected.getNumSamples(); start += c.hostBlockSize)
        {
            block.clear();
            if (start == 0)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, 0, 1.0f);

            processBlock (block);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, c.hostBlockSize);
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            float worst = 0.0f;
            for (int i = 0; i < expected.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (output.getSample (channel, i) - expected.getSample (channel, i)));

            EXPECT_LT (worst, 1.0e-4f * expected.getMagnitude (channel, 0, expected.getNumSamples())) << channel;
        }

        // Then nothing: the response ends where the trimmed copy does.
        block.clear();
        processBlock (block);
        EXPECT_LT (block.getMagnitude (0, c.hostBlockSize), 1.0e-6f);
    }
}

TEST_F (ConvolutionReverbTest, ResumingAfterNoneDoesNotReplayWhatWasHeardBefore)
{
    serveStartUp();
    selectAndLoad (4);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (7);
    for (int b = 0; b < 8; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, random.nextFloat() - 0.5f);
        processBlock (block);
    }
    EXPECT_GT (block.getMagnitude (0, blockSize), 0.001f);

    reverb.requestImpulseResponse (0);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! reverb.hasImpulseResponse(); }));
    block.clear();
    processBlock (block);

    // Back to a room: until its own convolution is built, neither the old room's ringing nor the
    // old room itself is heard, whatever comes in.
    ASSERT_TRUE (settle());
    for (const int type : { 4, 10 })
    {
        SCOPED_TRACE (type);
        reverb.requestImpulseResponse (0);
        ASSERT_TRUE (settle());
        block.clear();
        processBlock (block);

        reverb.requestImpulseResponse (type);
        ASSERT_EQ (reverb.serveRequests(), Served::selection);
        ASSERT_TRUE (MessagePump::runUntil ([this] { return reverb.hasImpulseResponse(); }));
        block.clear();
        processBlock (block);
        EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);

        block.makeCopyOf (signals::noise (2, blockSize), true);
        processBlock (block);
        EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
        EXPECT_FALSE (reverb.isResponsePlaying());

        // Then the new room plays.
        ASSERT_TRUE (settle());
        block.makeCopyOf (signals::noise (2, blockSize), true);
        processBlock (block);
        EXPECT_GT (block.getMagnitude (0, blockSize), 0.001f);
    }
}

TEST_F (ConvolutionReverbTest, FirstSelectionIsSilentUntilItsResponseIsLoaded)
{
    serveStartUp();
    reverb.requestImpulseResponse (10);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return reverb.hasImpulseResponse(); }));

    // The rebuild has not been served: the convolution holds no response of ours yet.
    juce::AudioBuffer<float> block (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, 0.5f);
    processBlock (block);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
    EXPECT_FALSE (reverb.isResponsePlaying());
}

TEST_F (ConvolutionReverbTest, TheNewLengthIsAnnouncedOnTheMessageThreadOnceDecoded)
{
    serveStartUp();

    // What the editor's reverb panel sees when "Reverb Length" announces itself.
    struct Announcements : juce::AudioProcessorParameter::Listener
    {
        explicit Announcements (ConvolutionReverb& r) : reverb (r) {}
        void parameterValueChanged (int, float) override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            seconds.push_back (reverb.getImpulseResponseSeconds()->load());
        }
        void parameterGestureChanged (int, bool) override {}

        ConvolutionReverb& reverb;
        bool onMessageThread = true;
        std::vector<float> seconds;
    } announcements { reverb };
    length.addListener (&announcements);

    reverb.requestImpulseResponse (5);
    std::thread audioThread ([this] { EXPECT_EQ (reverb.serveRequests(), Served::selection); });
    audioThread.join();

    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! announcements.seconds.empty(); }));
    EXPECT_TRUE (announcements.onMessageThread);
    EXPECT_NEAR (announcements.seconds.front(), 30743.0f / 44100.0f, 1.0e-6f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::rebuildRequest);
    length.removeListener (&announcements);
}

TEST_F (ConvolutionReverbTest, TailIsTheTrimmedLengthOfTheChosenResponseOrOfTheOneRingingOut)
{
    serveStartUp();
    EXPECT_EQ (reverb.getTailSeconds(), 0.0);

    struct TailCase { int type; float length, decay; int expectedSamples; };
    const TailCase cases[] = {
        { 10, 1.0f, 0.0f, 44100 }, { 34, 0.5f, 0.5f, 500348 }, { 34, 0.0f, 0.0f, 1024 }, { 1, 1.0f, 1.0f, 4028 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        setLength (c.length);
        setDecay (c.decay);
        reverb.requestImpulseResponse (c.type);

        // Known from the moment the type is asked for, before anything is decoded.
        EXPECT_DOUBLE_EQ (reverb.getTailSeconds(), c.expectedSamples / 44100.0);
        ASSERT_EQ (reverb.serveRequests(), Served::selection);
        ASSERT_TRUE (settle());
        EXPECT_DOUBLE_EQ (reverb.getTailSeconds(), c.expectedSamples / 44100.0);
    }

    // "None": the response still rings while the convolution runs it out, then nothing.
    reverb.requestImpulseResponse (0);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! reverb.hasImpulseResponse(); }));
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    reverb.process (juce::dsp::AudioBlock<float> (block), true);
    EXPECT_NEAR (reverb.getTailSeconds(), 4028 / 44100.0, 1.0e-6);
    reverb.process (juce::dsp::AudioBlock<float> (block), false);
    EXPECT_EQ (reverb.getTailSeconds(), 0.0);
}

TEST (ProcessorReverb, TheBlockAsksForTheChosenTypeAndServesIt)
{
    SaldenoStudioTarnholmAudioProcessor processor;
    auto& reverb = processor.getReverb();
    EXPECT_EQ (processor.getImpulseResponseLength(), reverb.getImpulseResponseSeconds());

    // The warm-up block of the preparation asks for the type the preset at construction chose.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    auto* type = processor.getParameterList()->at (ParameterIndex::reverbType);
    EXPECT_EQ (reverb.getRequestedType(), (int) type->convertFrom0to1 (type->getValue()));
    ASSERT_TRUE (waitForReverb (reverb, [&processor] { processSilentBlock (processor); }));

    // A new type, however it was set, is asked for by the next block, which hands it to the worker.
    type->setValueNotifyingHost (type->convertTo0to1 (12.0f));
    EXPECT_NE (reverb.getRequestedType(), 12);
    processSilentBlock (processor);
    EXPECT_EQ (reverb.getRequestedType(), 12);
    EXPECT_TRUE (reverb.hasWorkInFlight());

    ASSERT_TRUE (MessagePump::runUntil ([&] { return reverb.hasImpulseResponse() && reverb.getImpulseResponseSeconds()->load() < 0.3f; }));
    EXPECT_NEAR (processor.getImpulseResponseLength()->load(), 12509.0f / 44100.0f, 1.0e-6f);
}

TEST_F (ConvolutionReverbTest, ARateThatIsNotARealRateLeavesTheReverbSilentUntilOneIs)
{
    serveStartUp();
    selectAndLoad (10);

    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);
        reverb.prepare ({ rate, (juce::uint32) blockSize, 2 });

        // Requests are still served; nothing is built or played for such a rate.
        auto block = signals::noise (2, blockSize);
        const auto input = block;
        ASSERT_TRUE (MessagePump::runUntil ([&]
        {
            reverb.serveRequests();
            block = input;
            processBlock (block);
            return ! reverb.hasWorkInFlight();
        }));
        EXPECT_FALSE (reverb.isResponsePlaying());
        EXPECT_FALSE (reverb.process (juce::dsp::AudioBlock<float> (block)));
    }

    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    ASSERT_TRUE (settle());
    EXPECT_TRUE (reverb.isResponsePlaying());
}

TEST (ProcessorReverb, ARateThatIsNotARealRateLeavesThePluginUnpreparedUntilOneIs)
{
    constexpr int hostBlockSize = 256;
    SaldenoStudioTarnholmAudioProcessor processor;
    auto* type = processor.getParameterList()->at (ParameterIndex::reverbType);
    type->setValueNotifyingHost (type->convertTo0to1 (10.0f));
    juce::MidiBuffer midi;

    const auto prepareAndSettle = [&] (double rate)
    {
        processor.setRateAndBufferSizeDetails (rate, hostBlockSize);
        processor.prepareToPlay (rate, hostBlockSize);
        juce::AudioBuffer<float> block (2, hostBlockSize);
        return waitForReverb (processor.getReverb(), [&] { block.clear(); processor.processBlock (block, midi); });
    };

    ASSERT_TRUE (prepareAndSettle (48000.0));
    ASSERT_TRUE (processor.getReverb().isResponsePlaying());

    // A host probing with such a rate while a response is loaded: preparation returns (it used
    // to resample the response to that rate for ever), and blocks pass without the reverb.
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (rate);
        processor.setRateAndBufferSizeDetails (rate, hostBlockSize);
        processor.prepareToPlay (rate, hostBlockSize);

        for (int b = 0; b < 4; ++b)
        {
            auto block = signals::noise (2, hostBlockSize);
            processor.processBlock (block, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < hostBlockSize; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
        }
        EXPECT_FALSE (processor.getReverb().isResponsePlaying());
    }

    ASSERT_TRUE (prepareAndSettle (48000.0));
    EXPECT_TRUE (processor.getReverb().isResponsePlaying());
}
