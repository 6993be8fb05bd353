#include <gtest/gtest.h>

#include "engine/ConvolutionReverb.h"
#include "engine/ImpulseResponseReader.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbResponses.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <limits>
#include <algorithm>
#include <memory>
#include <thread>

namespace
{
    using ReverbResponses::expectedLoad;
    using Served = ConvolutionReverb::ServedRequest;

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    // How long a test waits for what the worker builds: only a worker that never delivers runs it
    // out. A sanitized build beside other test processes on a busy machine takes tens of seconds
    // for the longest room.
    constexpr int workerTimeoutMilliseconds = 600000;

    void processSilentBlock (juce::AudioProcessor& processor)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        processor.processBlock (silence, midi);
    }

    // The reverb with its two parameters standing alone, prepared at 44100 Hz with no response
    // chosen. The tests run on the message thread, so parameter changes reach the reverb's
    // callbacks at once; the test is also the reverb's audio thread, and serves requests as in
    // real time (the worker builds) unless a test says otherwise.
    class ConvolutionReverbTest : public ::testing::Test
    {
    protected:
        void SetUp() override { reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 }); }

        void setLength (float value) { length.setValueNotifyingHost (value); }
        void setDecay (float value) { decay.setValueNotifyingHost (value); }

        // Blocks run faster than real time here: the tail is waited for, never left out.
        void processBlock (juce::AudioBuffer<float>& block)
        {
            reverb.process (juce::dsp::AudioBlock<float> (block), false, RenderMode::offline());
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
        bool settle (int timeoutMilliseconds = workerTimeoutMilliseconds)
        {
            return waitForReverb (reverb, [this] { serveAndProcessSilence(); }, timeoutMilliseconds);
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
            return MessagePump::runUntil ([&] { return reverb.serveRequests() == wanted; }, workerTimeoutMilliseconds);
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

TEST (ConvolutionReverbStart, StartsWithoutResponseAndPreparingSettlesOnNone)
{
    juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 1.0f };
    juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.0f };
    ConvolutionReverb reverb { &length, &decay };
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::selectRequest);
    EXPECT_EQ (reverb.getRequestedType(), 0);

    reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    EXPECT_FALSE (reverb.isResponsePlaying());
    EXPECT_EQ (reverb.serveRequests(), Served::none);
}

TEST_F (ConvolutionReverbTest, WithoutAResponseLengthAndDecayAskForNothingAndBlocksPassUnchanged)
{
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

TEST_F (ConvolutionReverbTest, ATypeChangeIsBuiltByTheWorkerWithoutTheMessageThread)
{
    reverb.requestImpulseResponse (10);
    EXPECT_EQ (reverb.getRequestedType(), 10);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::selectRequest);

    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    EXPECT_TRUE (reverb.hasWorkInFlight());
    EXPECT_FLOAT_EQ (reverb.getImpulseResponseSeconds()->load(), 1.0f);

    // Blocks alone, no message delivered: the worker builds the room and a block takes it.
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    while (! reverb.isResponsePlaying() && juce::Time::getMillisecondCounter() < giveUp)
    {
        serveAndProcessSilence();
        juce::Thread::sleep (1);
    }
    ASSERT_TRUE (reverb.isResponsePlaying());
    EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 44100);

    // The announcement of the new length, for the editor, asks for nothing more.
    MessagePump::deliverPending();
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    EXPECT_FALSE (reverb.hasWorkInFlight());
}

TEST_F (ConvolutionReverbTest, LengthAndDecayChangesRebuildOnceWithTheLatestValues)
{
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

    // Up to two builds of the longest response, which take their time under a sanitizer.
    ASSERT_TRUE (settle());
    EXPECT_GE (rebuilds, 1);
    EXPECT_LT (rebuilds, blocks / 2);
    EXPECT_EQ (reverb.getLastTrimSize().length, ConvolutionReverb::computeTrimSize (999671, length.get(), 0.0f).length);
    EXPECT_FALSE (reverb.hasWorkInFlight());

    // The same value once more (as the announcement of a new length sends it) changes no room.
    setLength (length.get());
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
    EXPECT_FALSE (reverb.hasWorkInFlight());
    EXPECT_TRUE (reverb.isResponsePlaying());
}

TEST_F (ConvolutionReverbTest, LengthChangeAfterTypeChangeDoesNotLoseTheNewType)
{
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

    setLength (0.25f);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (reverb.isResponsePlaying());
    EXPECT_EQ (reverb.getLastTrimSize().length, ConvolutionReverb::computeTrimSize (999671, 0.25f, 0.5f).length);
}

TEST_F (ConvolutionReverbTest, ValuesSetWhileNoResponseIsLoadedShapeTheNextOne)
{
    setDecay (0.5f);
    setLength (0.25f);
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    EXPECT_EQ (reverb.getDecayValue(), 0.5f);
    EXPECT_EQ (reverb.getLengthValue(), 0.25f);

    selectAndLoad (10);
    EXPECT_EQ (reverb.getLastTrimSize().length, 11793);
    EXPECT_EQ (reverb.getLastTrimSize().fade, 6025);
}

TEST_F (ConvolutionReverbTest, ALengthChangeServedWithASwitchToNoneBuildsNothing)
{
    selectAndLoad (10);

    // The rebuild was asked for while type 10 was still chosen, and is served with "None".
    reverb.requestImpulseResponse (0);
    setLength (0.3f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::selectRequest | ConvolutionReverb::rebuildRequest);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.serveRequests(), Served::none);
    EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    EXPECT_FALSE (reverb.isResponsePlaying());
    EXPECT_EQ (reverb.getFailedBuilds(), 0);
}

TEST_F (ConvolutionReverbTest, TypesOutsideTheTableSelectNoResponse)
{
    for (int type : { 35, -1, 1000 })
    {
        SCOPED_TRACE (type);
        selectAndLoad (3);
        reverb.requestImpulseResponse (type);
        ASSERT_EQ (reverb.serveRequests(), Served::selection);
        ASSERT_TRUE (settle());
        EXPECT_EQ (reverb.getImpulseResponseSeconds()->load(), 0.0f);
        EXPECT_FALSE (reverb.isResponsePlaying());
        EXPECT_EQ (reverb.serveRequests(), Served::none);
        EXPECT_EQ (reverb.getFailedBuilds(), 0);
    }
}

TEST (ConvolutionReverbTrim, TrimmedCopyKeepsTheStartAndFadesTheEndLinearly)
{
    const auto full = ReverbResponses::decodeEmbedded (34);
    const auto trimmed = ConvolutionReverb::trim (full, ConvolutionReverb::computeTrimSize (full.getNumSamples(), 0.5f, 0.5f));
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
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! reverb.hasImpulseResponse(); }, workerTimeoutMilliseconds));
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
        ASSERT_TRUE (MessagePump::runUntil ([this] { return reverb.hasImpulseResponse(); }, workerTimeoutMilliseconds));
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
    reverb.requestImpulseResponse (10);
    ASSERT_EQ (reverb.serveRequests(), Served::selection);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return reverb.hasImpulseResponse(); }, workerTimeoutMilliseconds));

    // The rebuild has not been served: the convolution holds no response of ours yet.
    juce::AudioBuffer<float> block (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, 0.5f);
    processBlock (block);
    EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f);
    EXPECT_FALSE (reverb.isResponsePlaying());
}

TEST_F (ConvolutionReverbTest, TheNewLengthIsAnnouncedToTheEditorOnTheMessageThreadAndToNobodyElse)
{
    // What the editor's reverb panel hears of a new response, and that "Reverb Length" says
    // nothing: to a host, a parameter announcing itself would be an edit nobody made.
    struct Announcements : juce::ChangeListener
    {
        explicit Announcements (ConvolutionReverb& r) : reverb (r) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            seconds.push_back (reverb.getImpulseResponseSeconds()->load());
        }

        ConvolutionReverb& reverb;
        bool onMessageThread = true;
        std::vector<float> seconds;
    } announcements { reverb };
    reverb.getNewResponses().addChangeListener (&announcements);

    struct LengthChanges : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> count { 0 };
    } lengthChanges;
    length.addListener (&lengthChanges);

    reverb.requestImpulseResponse (5);
    std::thread audioThread ([this] { EXPECT_EQ (reverb.serveRequests(), Served::selection); });
    audioThread.join();

    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! announcements.seconds.empty(); }, workerTimeoutMilliseconds));
    MessagePump::deliverPending();
    EXPECT_TRUE (announcements.onMessageThread);
    EXPECT_NEAR (announcements.seconds.front(), 30743.0f / 44100.0f, 1.0e-6f);
    EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
    EXPECT_EQ (lengthChanges.count.load(), 0);
    length.removeListener (&lengthChanges);
    reverb.getNewResponses().removeChangeListener (&announcements);
}

TEST_F (ConvolutionReverbTest, TailIsTheTrimmedLengthOfTheChosenResponseOrOfTheOneRingingOut)
{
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
    ASSERT_TRUE (MessagePump::runUntil ([this] { return ! reverb.hasImpulseResponse(); }, workerTimeoutMilliseconds));
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    reverb.process (juce::dsp::AudioBlock<float> (block), true);
    EXPECT_NEAR (reverb.getTailSeconds(), 4028 / 44100.0, 1.0e-6);
    reverb.process (juce::dsp::AudioBlock<float> (block), false);
    EXPECT_EQ (reverb.getTailSeconds(), 0.0);
}

TEST_F (ConvolutionReverbTest, PreparingBuildsTheChosenRoomAtOnceAndItsFirstBlockPlaysIt)
{
    struct PrepareCase { int type; float length, decay; double rate; int hostBlockSize; };
    // At the responses' own rate the room holds the trimmed response exactly; at other rates it
    // is resampled, and only heard.
    const PrepareCase cases[] = { { 3, 1.0f, 0.0f, 44100.0, 512 }, { 17, 0.6f, 0.2f, 44100.0, 64 },
                                  { 34, 1.0f, 0.0f, 48000.0, 512 }, { 10, 0.5f, 0.5f, 96000.0, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        setLength (c.length);
        setDecay (c.decay);
        reverb.requestImpulseResponse (c.type);

        for (int preparation = 0; preparation < 2; ++preparation)
        {
            SCOPED_TRACE (preparation == 0 ? "first preparation" : "prepared again, after a release");
            if (preparation > 0)
                reverb.release();

            reverb.prepare ({ c.rate, (juce::uint32) c.hostBlockSize, 2 });
            EXPECT_EQ (reverb.getPendingRequests(), ConvolutionReverb::noRequest);
            EXPECT_TRUE (reverb.isResponsePlaying());
            const auto expectedSize = ConvolutionReverb::computeTrimSize (ReverbResponses::decodeEmbedded (c.type).getNumSamples(),
                                                                          c.length, c.decay);
            EXPECT_EQ (reverb.getLastTrimSize().length, expectedSize.length);
            EXPECT_EQ (reverb.getLastTrimSize().fade, expectedSize.fade);
            EXPECT_EQ (reverb.serveRequests(), Served::none);

            // The first block: an impulse comes out as the room's response, and nothing heard
            // before a preparation comes back after it.
            juce::AudioBuffer<float> block (2, c.hostBlockSize);
            block.clear();
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, 0, 1.0f);
            processBlock (block);

            if (c.rate == 44100.0)
            {
                const auto expected = expectedLoad (c.type, c.length, c.decay);
                const auto compared = juce::jmin (c.hostBlockSize, expected.getNumSamples());
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < compared; ++i)
                        ASSERT_NEAR (block.getSample (channel, i), expected.getSample (channel, i), 1.0e-4f) << i;
            }
            EXPECT_GT (block.getMagnitude (0, c.hostBlockSize), 1.0e-3f);
        }
    }
}

TEST (ConvolutionReverbCompleteRender, AChangedRoomIsHeardFromTheBlockThatServesItWhateverTheWorkerDoes)
{
    // The same blocks and changes rendered as renders that must be complete serve them: offline
    // while the worker is free and while it is held busy (each change built in the block that
    // serves it), and judged ahead of real time with a budget and a longest room wait that cover
    // the worker's build however slow the machine (each change built by the worker and waited
    // for). Every change crossfades in from the block that serves it, so the renders are the same.
    // A change during a crossfade (50 ms, five blocks here) is served in the block after it ends.
    struct Change { int block, type; float length, decay; int servedIn; };
    const Change changes[] = { { 3, 10, 1.0f, 0.0f, 3 },   { 20, 10, 0.4f, 0.0f, 20 }, { 40, 34, 0.4f, 0.7f, 40 },
                               { 42, 34, 0.2f, 0.7f, 45 }, { 70, 0, 0.2f, 0.7f, 70 },  { 80, 17, 0.2f, 0.7f, 80 } };
    constexpr int numBlocks = 100;

    struct Way { const char* what; RenderMode (*mode)(); bool busy; };
    const Way ways[] = {
        { "offline, worker free", [] { return RenderMode::offline(); }, false },
        { "offline, worker busy", [] { return RenderMode::offline(); }, true },
        { "judged ahead, worker free", [] { return RenderMode::ahead (3600.0); }, false },
    };

    std::vector<juce::AudioBuffer<float>> renders;
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 1.0f };
        juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.0f };
        ConvolutionReverb reverb { &length, &decay };
        reverb.setLongestRoomWait (std::chrono::hours (1));
        reverb.requestImpulseResponse (3);
        reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        std::unique_ptr<BusyWorker> busyWorker (way.busy ? new BusyWorker() : nullptr);

        juce::AudioBuffer<float> output (2, numBlocks * blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto* change = std::find_if (std::begin (changes), std::end (changes), [b] (const Change& c) { return c.block == b; });
            if (change != std::end (changes))
            {
                reverb.requestImpulseResponse (change->type);
                length.setValueNotifyingHost (change->length);
                decay.setValueNotifyingHost (change->decay);
            }

            const auto mode = way.mode();
            const auto served = reverb.serveRequests (mode);
            const auto* due = std::find_if (std::begin (changes), std::end (changes), [b] (const Change& c) { return c.servedIn == b; });
            EXPECT_EQ (served != Served::none, due != std::end (changes)) << "block " << b;
            if (due != std::end (changes))
            {
                SCOPED_TRACE (b);
                // The new room is in place at once (or, for "None", the old one rings out).
                if (due->type != 0)
                {
                    EXPECT_EQ (reverb.getLastTrimSize().length,
                               ConvolutionReverb::computeTrimSize (ReverbResponses::decodeEmbedded (due->type).getNumSamples(),
                                                                   due->length, due->decay).length);
                }
            }

            auto block = signals::noise (2, blockSize, b + 1);
            reverb.process (juce::dsp::AudioBlock<float> (block), true, mode);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
        }

        EXPECT_EQ (reverb.getLateTailSegments(), 0);
        renders.push_back (output);
    }

    EXPECT_GT (renders[0].getMagnitude (0, renders[0].getNumSamples()), 0.01f);
    for (size_t r = 1; r < renders.size(); ++r)
        EXPECT_LE (BufferMeasures::largestDifference (renders[0], renders[r]), 1.0e-6f) << ways[r].what;
}

TEST_F (ConvolutionReverbTest, JudgedAheadARequestWaitsForABusyWorkerOnlyUntilTheBlocksDeadlineAndIsNeverBuiltInTheBlock)
{
    // A budget far below any build: each block gives up waiting at its deadline and the room that
    // plays goes on, until the worker, let go, delivers the new one.
    selectAndLoad (3);
    const auto judgedAhead = [] { return RenderMode::ahead (0.005); };
    {
        BusyWorker busy;
        reverb.requestImpulseResponse (10);
        EXPECT_EQ (reverb.serveRequests (judgedAhead()), Served::selection);

        for (int b = 0; b < 20; ++b)
        {
            EXPECT_EQ (reverb.serveRequests (judgedAhead()), Served::none);
            auto block = signals::noise (2, blockSize, b);
            reverb.process (juce::dsp::AudioBlock<float> (block), false, judgedAhead());
            EXPECT_GT (block.getMagnitude (0, blockSize), 1.0e-3f);
        }
        EXPECT_EQ (reverb.getLastTrimSize().length, 4452);
        EXPECT_TRUE (reverb.hasWorkInFlight());
    }

    ASSERT_TRUE (MessagePump::runUntil ([&] { reverb.serveRequests (judgedAhead()); return ! reverb.hasWorkInFlight(); },
                                        workerTimeoutMilliseconds));
    EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    EXPECT_EQ (reverb.getFailedBuilds(), 0);
}

TEST_F (ConvolutionReverbTest, InRealTimeARequestWaitsForABusyWorkerWhileTheRoomPlaysOnAndAPrepareDoesNotWait)
{
    selectAndLoad (3);
    {
        BusyWorker busy;
        reverb.requestImpulseResponse (10);
        EXPECT_EQ (reverb.serveRequests(), Served::selection);

        for (int b = 0; b < 20; ++b)
        {
            EXPECT_EQ (reverb.serveRequests(), Served::none);
            auto block = signals::noise (2, blockSize, b);
            processBlock (block);
            EXPECT_GT (block.getMagnitude (0, blockSize), 1.0e-3f);
            MessagePump::run (1);
        }
        EXPECT_TRUE (reverb.isResponsePlaying());
        EXPECT_EQ (reverb.getLastTrimSize().length, 4452);
        EXPECT_TRUE (reverb.hasWorkInFlight());
        EXPECT_FALSE (reverb.isHeldUpByStoppedWorker());

        // The host prepares meanwhile: the room is built there, not waited for.
        reverb.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        EXPECT_TRUE (reverb.isResponsePlaying());
        EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    }

    // The worker's room, begun before the preparation, is let go when it comes.
    ASSERT_TRUE (settle());
    EXPECT_EQ (reverb.getLastTrimSize().length, 44100);
    EXPECT_FALSE (reverb.hasWorkInFlight());
    EXPECT_EQ (reverb.getFailedBuilds(), 0);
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
    ASSERT_TRUE (waitForReverb (reverb, [&processor] { processSilentBlock (processor); }, workerTimeoutMilliseconds));

    // A new type, however it was set, is asked for by the next block, which hands it to the worker.
    type->setValueNotifyingHost (type->convertTo0to1 (12.0f));
    EXPECT_NE (reverb.getRequestedType(), 12);
    processSilentBlock (processor);
    EXPECT_EQ (reverb.getRequestedType(), 12);
    EXPECT_TRUE (reverb.hasWorkInFlight());

    ASSERT_TRUE (MessagePump::runUntil ([&] { return reverb.hasImpulseResponse() && reverb.getImpulseResponseSeconds()->load() < 0.3f; },
                                        workerTimeoutMilliseconds));
    EXPECT_NEAR (processor.getImpulseResponseLength()->load(), 12509.0f / 44100.0f, 1.0e-6f);
}

TEST_F (ConvolutionReverbTest, ARateThatIsNotARealRateLeavesTheReverbSilentUntilOneIs)
{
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
        }, workerTimeoutMilliseconds));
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
    auto& list = *processor.getParameterList();
    auto* type = list[ParameterIndex::reverbType];
    type->setValueNotifyingHost (type->convertTo0to1 (10.0f));
    list[ParameterIndex::dryWetBypass]->setValueNotifyingHost (0.0f);
    list[ParameterIndex::dryWet]->setValueNotifyingHost (1.0f);
    juce::MidiBuffer midi;

    const auto prepareAndSettle = [&] (double rate)
    {
        processor.setRateAndBufferSizeDetails (rate, hostBlockSize);
        processor.prepareToPlay (rate, hostBlockSize);
        juce::AudioBuffer<float> block (2, hostBlockSize);
        return waitForReverb (processor.getReverb(), [&] { block.clear(); processor.processBlock (block, midi); }, workerTimeoutMilliseconds);
    };

    ASSERT_TRUE (prepareAndSettle (48000.0));
    ASSERT_TRUE (processor.getReverb().isResponsePlaying());

    // A host probing with such a rate while a response is loaded: preparation returns (it used
    // to resample the response to that rate for ever), and blocks pass the input as it came, with
    // neither persons nor reverb: nothing is prepared for the former rate behind the host's back.
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (rate);
        processor.setRateAndBufferSizeDetails (rate, hostBlockSize);
        processor.prepareToPlay (rate, hostBlockSize);

        for (int b = 0; b < 4; ++b)
        {
            const auto input = signals::noise (2, hostBlockSize, b + 1);
            auto block = input;
            processor.processBlock (block, midi);
            EXPECT_TRUE (BufferMeasures::identical (block, input, 2)) << "block " << b;
            // Time for a worker that would prepare the engine anyway.
            juce::Thread::sleep (20);
        }
        EXPECT_FALSE (processor.getReverb().isResponsePlaying());
    }

    ASSERT_TRUE (prepareAndSettle (48000.0));
    EXPECT_TRUE (processor.getReverb().isResponsePlaying());
}

TEST (ProcessorReverb, TheFirstBlockAfterPreparingHasTheReverbWhoeverRunsTheMessageThread)
{
    // The longest room. How a host prepares: on a thread of its own while the message thread
    // delivers nothing, again after a release (a VST2 resumed, an instance reactivated after an
    // export), with the process's worker busy, at other rates and block sizes.
    struct PrepareCase { const char* what; double rate; int hostBlockSize; bool releaseFirst, workerBusy; };
    const PrepareCase cases[] = { { "first preparation", 48000.0, 512, false, false },
                                  { "after a release", 48000.0, 512, true, false },
                                  { "worker busy", 44100.0, 64, false, true },
                                  { "after a release, worker busy", 96000.0, 1024, true, true } };

    // Each case against an instance without reverb level, in step: what the reverb adds.
    SaldenoStudioTarnholmAudioProcessor withReverb, without;
    for (auto [processor, level] : { std::pair { &withReverb, 1.0f }, std::pair { &without, 0.0f } })
    {
        auto& list = *processor->getParameterList();
        auto* type = list[ParameterIndex::reverbType];
        type->setValueNotifyingHost (type->convertTo0to1 (34.0f));
        list[ParameterIndex::reverbLength]->setValueNotifyingHost (1.0f);
        list[ParameterIndex::reverbAmbient]->setValueNotifyingHost (level);
        list[ParameterIndex::dryWetBypass]->setValueNotifyingHost (0.0f);
        list[ParameterIndex::dryWet]->setValueNotifyingHost (1.0f);
        for (int p = 0; p < ParameterIndex::personCount; ++p)
            list[(size_t) ParameterIndex::forPerson (p, ParameterIndex::bypass)]->setValueNotifyingHost (0.0f);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<BusyWorker> busy (c.workerBusy ? new BusyWorker() : nullptr);

        std::thread host ([&]
        {
            for (auto* processor : { &withReverb, &without })
            {
                if (c.releaseFirst)
                    processor->releaseResources();
                processor->setRateAndBufferSizeDetails (c.rate, c.hostBlockSize);
                processor->prepareToPlay (c.rate, c.hostBlockSize);
            }
        });
        host.join();

        EXPECT_TRUE (withReverb.getReverb().isResponsePlaying());
        EXPECT_EQ (withReverb.getReverb().getPendingRequests(), ConvolutionReverb::noRequest);

        // From the first sample the persons sing, the reverb rings with them.
        const auto length = (int) (0.25 * c.rate);
        const auto input = signals::noise (2, length, 5);
        auto wet = input, dry = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += c.hostBlockSize)
        {
            const auto n = juce::jmin (c.hostBlockSize, length - start);
            juce::AudioBuffer<float> a (wet.getArrayOfWritePointers(), 2, start, n), b (dry.getArrayOfWritePointers(), 2, start, n);
            withReverb.processBlock (a, midi);
            without.processBlock (b, midi);
        }

        auto persons = -1;
        for (int i = 0; i < length && persons < 0; ++i)
            persons = std::abs (dry.getSample (0, i)) > 1.0e-3f ? i : -1;
        ASSERT_GE (persons, 0);
        const auto firstBlockEnd = juce::jmin (length, (persons / c.hostBlockSize + 1) * c.hostBlockSize);

        auto reverbTerm = wet;
        for (int channel = 0; channel < 2; ++channel)
            reverbTerm.addFrom (channel, 0, dry, channel, 0, length, -1.0f);
        EXPECT_GT (reverbTerm.getMagnitude (persons, firstBlockEnd - persons), 1.0e-4f) << "from sample " << persons;
        EXPECT_GT (BufferMeasures::rms (reverbTerm, length / 2, length), 1.0e-3);
    }
}

TEST (ConvolutionReverbReset, AfterAResetTheReverbPlaysAsAFreshlyPreparedOne)
{
    // A reverb that has played, maybe while crossfading into a new room or while the worker still
    // builds one, is reset; then a render that must be complete plays the same blocks as a reverb
    // freshly prepared with the same settings.
    struct Case { const char* what; int typeBefore, typeAsked; bool workerBusy; int blocksAfterAsking; };
    const Case cases[] = {
        { "a room playing", 10, 10, false, 0 },
        { "a crossfade under way", 10, 17, false, -1 },
        { "a room still being built", 10, 17, true, 1 },
    };

    const auto render = [] (ConvolutionReverb& reverb)
    {
        juce::AudioBuffer<float> output (2, 40 * blockSize);
        for (int b = 0; b < 40; ++b)
        {
            reverb.serveRequests (RenderMode::offline());
            auto block = signals::noise (2, blockSize, b + 1);
            reverb.process (juce::dsp::AudioBlock<float> (block), true, RenderMode::offline());
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
        }
        return output;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioParameterFloat length { juce::ParameterID { "reverblength", 1 }, "Reverb Length", 0.0f, 1.0f, 0.8f };
        juce::AudioParameterFloat decay { juce::ParameterID { "reverbdecay", 1 }, "Reverb Decay", 0.0f, 1.0f, 0.3f };

        ConvolutionReverb fresh { &length, &decay };
        fresh.requestImpulseResponse (c.typeAsked);
        fresh.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        const auto expected = render (fresh);

        ConvolutionReverb played { &length, &decay };
        played.requestImpulseResponse (c.typeBefore);
        played.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        for (int b = 0; b < 10; ++b)
        {
            auto block = signals::noise (2, blockSize, 100 + b);
            played.serveRequests();
            played.process (juce::dsp::AudioBlock<float> (block), true, RenderMode::offline());
        }

        {
            std::unique_ptr<BusyWorker> busyWorker (c.workerBusy ? new BusyWorker() : nullptr);
            played.requestImpulseResponse (c.typeAsked);
            // Served in place with -1 blocks: the new room then crossfades in from the block after.
            const auto blocks = c.blocksAfterAsking < 0 ? 2 : c.blocksAfterAsking;
            for (int b = 0; b < blocks; ++b)
            {
                auto block = signals::noise (2, blockSize, 200 + b);
                played.serveRequests (c.blocksAfterAsking < 0 ? RenderMode::offline() : RenderMode::realTime());
                played.process (juce::dsp::AudioBlock<float> (block), true, RenderMode::offline());
            }

            played.reset();
        }

        const auto output = render (played);
        EXPECT_TRUE (BufferMeasures::identical (output, expected, 2)) << "largest difference " << BufferMeasures::largestDifference (output, expected);
        EXPECT_EQ (played.getLastTrimSize().length, fresh.getLastTrimSize().length);
    }
}
