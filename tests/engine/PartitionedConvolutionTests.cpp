#include <gtest/gtest.h>

#include "engine/PartitionedConvolution.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    // Long enough to reach the second tail stage at the smallest head partition.
    constexpr int responseLength = 20000;
    constexpr int inputLength = 36000;

    using Layout = PartitionedConvolution::Layout;

    // Noise fading over the response, unlike on the two channels.
    juce::AudioBuffer<float> decayingNoise (int length)
    {
        auto response = signals::noise (2, length, 11);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                response.setSample (channel, i, response.getSample (channel, i) * std::exp (-3.0f * (float) i / (float) length));
        return response;
    }

    // A tap every spacing samples on each channel, and the last sample: a response that reaches far
    // while its direct convolution stays quick.
    juce::AudioBuffer<float> sparseResponse (int length, int spacing)
    {
        juce::AudioBuffer<float> sparse (2, length);
        sparse.clear();
        juce::Random random (3);
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = channel; i < length; i += spacing)
                sparse.setSample (channel, i, random.nextFloat() - 0.5f);
            sparse.setSample (channel, length - 1, 0.25f);
        }
        return sparse;
    }

    // The convolution sample by sample, in double precision: what the partitions must add up to.
    // Only the response's non-zero samples are visited, so a sparse response may be long. It runs on
    // one thread, so ThreadSanitizer is kept out of it: its instrumentation would make it most of
    // a test's time.
    __attribute__ ((no_sanitize ("thread")))
    std::vector<std::vector<double>> directConvolution (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& response)
    {
        std::vector<std::vector<double>> output ((size_t) input.getNumChannels(), std::vector<double> ((size_t) input.getNumSamples()));
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            const auto* x = input.getReadPointer (channel);
            const auto* h = response.getReadPointer (channel);
            auto* y = output[(size_t) channel].data();
            const auto numSamples = input.getNumSamples(), length = response.getNumSamples();
            for (int k = 0; k < length; ++k)
                if (h[k] != 0.0f)
                    for (int n = k; n < numSamples; ++n)
                        y[n] += (double) h[k] * x[n - k];
        }
        return output;
    }

    // The largest difference between output and wanted from sample `from` on, in dB relative to
    // wanted's peak there.
    double differenceDb (const juce::AudioBuffer<float>& output, const std::vector<std::vector<double>>& wanted, int from = 0)
    {
        double peak = 0.0, worst = 0.0;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = from; i < output.getNumSamples(); ++i)
            {
                peak = std::max (peak, std::abs (wanted[(size_t) channel][(size_t) i]));
                worst = std::max (worst, std::abs (output.getSample (channel, i) - wanted[(size_t) channel][(size_t) i]));
            }

        return 20.0 * std::log10 (std::max (worst, 1.0e-30) / peak);
    }

    // Runs input through the convolution in blocks of the given lengths, in turn, from sample
    // `from` to `to` of output (the whole input unless told), as an offline render (waiting for
    // late results) or in real time.
    void render (PartitionedConvolution& convolution, juce::AudioBuffer<float>& output, const std::vector<int>& blockLengths,
                 bool waitForLateResults = true, int from = 0, int to = -1)
    {
        const auto end = to < 0 ? output.getNumSamples() : to;
        size_t turn = 0;
        for (int start = from; start < end;)
        {
            const auto length = juce::jmin (blockLengths[turn++ % blockLengths.size()], end - start);
            convolution.process (juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length),
                                 waitForLateResults ? RenderMode::offline() : RenderMode::realTime());
            start += length;
        }
    }

    juce::AudioBuffer<float> rendered (const juce::AudioBuffer<float>& response, int largestBlock, const std::vector<int>& blockLengths,
                                       const juce::AudioBuffer<float>& input,
                                       std::shared_ptr<PartitionedConvolution::TailThreads> threads = PartitionedConvolution::TailThreads::shared())
    {
        PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (response, largestBlock), std::move (threads));
        auto output = input;
        render (convolution, output, blockLengths);
        return output;
    }

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int channel = 0; channel < 2; ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }

    struct PartitionedConvolutionTest : ::testing::Test
    {
        static void SetUpTestSuite()
        {
            response = new juce::AudioBuffer<float> (decayingNoise (responseLength));
            input = new juce::AudioBuffer<float> (signals::noise (2, inputLength, 5));
            expected = new std::vector<std::vector<double>> (directConvolution (*input, *response));
        }

        static void TearDownTestSuite()
        {
            delete expected;
            delete input;
            delete response;
        }

        // The input through a convolution of the response, as an offline render, against the
        // direct convolution: the largest difference in dB relative to its peak.
        static double differenceDb (const juce::AudioBuffer<float>& responseToUse, int maximumBlock, const std::vector<int>& blockLengths,
                                    const juce::AudioBuffer<float>& inputToUse = *input)
        {
            const auto output = rendered (responseToUse, maximumBlock, blockLengths, inputToUse);
            return ::differenceDb (output, &responseToUse == response ? *expected : directConvolution (inputToUse, responseToUse));
        }

        static inline juce::AudioBuffer<float>* response = nullptr;
        static inline juce::AudioBuffer<float>* input = nullptr;
        static inline std::vector<std::vector<double>>* expected = nullptr;
    };
}

TEST (PartitionedConvolutionLayout, TheHeadSuitsSmallBlocksAndTheFirstTailStageIsTwiceTheLargestBlock)
{
    // Partition size and count of the head, then of each tail stage.
    struct Case { int largestBlock, length; std::vector<std::pair<int, int>> stages; };
    const Case cases[] = {
        { 32, 1000000, { { 64, 32 }, { 1024, 14 }, { 8192, 6 }, { 32768, 29 } } },
        { 64, 1000000, { { 64, 32 }, { 1024, 14 }, { 8192, 6 }, { 32768, 29 } } },
        { 100, 1000000, { { 128, 32 }, { 2048, 14 }, { 16384, 2 }, { 32768, 29 } } },
        { 512, 1000000, { { 128, 32 }, { 2048, 14 }, { 16384, 2 }, { 32768, 29 } } },
        { 1024, 1000000, { { 128, 32 }, { 2048, 14 }, { 16384, 2 }, { 32768, 29 } } },
        { 2048, 1000000, { { 128, 64 }, { 4096, 14 }, { 32768, 29 } } },
        { 4096, 1000000, { { 128, 128 }, { 8192, 6 }, { 32768, 29 } } },
        { 8192, 1000000, { { 128, 256 }, { 16384, 2 }, { 32768, 29 } } },
        // Beyond, the head's partitions grow, so that a partition's block stays bounded.
        { 16384, 1000000, { { 256, 256 }, { 32768, 29 } } },
        { 65536, 1000000, { { 1024, 256 }, { 131072, 6 } } },
        { 1 << 20, 1000000, { { 1024, 256 }, { 131072, 6 } } },
        // Nothing sensible announced: as small as it gets.
        { 0, 1000000, { { 64, 32 }, { 1024, 14 }, { 8192, 6 }, { 32768, 29 } } },
        // Responses ending in the head, or inside a tail stage.
        { 4096, 1, { { 128, 1 } } },
        { 4096, 16384, { { 128, 128 } } },
        { 4096, 16385, { { 128, 128 }, { 8192, 1 } } },
        { 4096, 20000, { { 128, 128 }, { 8192, 1 } } },
        { 64, 0, { { 64, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.largestBlock) + " / " + juce::String (c.length));
        const auto layout = PartitionedConvolution::layoutFor (c.largestBlock, c.length);

        std::vector<std::pair<int, int>> stages;
        for (const auto& stage : layout)
            if (stage.numPartitions > 0 || &stage == &layout[0])
                stages.push_back ({ stage.partitionSize, stage.numPartitions });
        EXPECT_EQ (stages, c.stages);

        // Each stage starts where the one before it ends, a tail stage two of its partitions into
        // the response, and the last reaches the response's end.
        for (size_t s = 1; s < stages.size(); ++s)
        {
            EXPECT_EQ (layout[s].offset, 2 * layout[s].partitionSize);
            EXPECT_EQ (layout[s].offset, layout[s - 1].end());
        }
        EXPECT_GE (layout[stages.size() - 1].end(), c.length);
        EXPECT_LT (layout[stages.size() - 1].end() - layout[stages.size() - 1].partitionSize, juce::jmax (1, c.length));

        if (stages.size() > 1)
        {
            EXPECT_GE (layout[1].partitionSize, 2 * juce::jlimit (1, PartitionedConvolution::largestAnnouncedBlock, c.largestBlock));
        }
    }
}

TEST_F (PartitionedConvolutionTest, MatchesTheDirectConvolutionWhateverTheBlockLengths)
{
    struct Case { const char* what; int maximumBlock; std::vector<int> blockLengths; };
    const Case cases[] = {
        { "blocks of 64: head and both tail stages", 64, { 64 } },
        { "odd blocks of 97 under a maximum of 100", 100, { 97 } },
        { "lengths changing from block to block", 512, { 37, 1, 511, 200, 512, 3, 256 } },
        { "blocks far shorter than announced", 256, { 5, 13 } },
        { "blocks of 32 under a maximum of 4096", 4096, { 32 } },
        { "blocks of the announced 4096 and far shorter ones", 4096, { 4096, 64, 1, 300, 4096 } },
        { "blocks of 64 and 8192 under a maximum of 8192", 8192, { 64, 8192, 63 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_LT (differenceDb (*response, c.maximumBlock, c.blockLengths), -90.0);
    }
}

TEST_F (PartitionedConvolutionTest, ResponsesEndingInsideTheHeadOrAStageAreComplete)
{
    // One sample; less than a head partition; ending inside the first tail stage (sparse there,
    // so that its direct convolution stays quick).
    struct Case { int maximumBlock, length; bool sparse; };
    for (const auto& c : { Case { 64, 1, false }, Case { 64, 50, false }, Case { 64, 2100, false }, Case { 4096, 100, false },
                           Case { 4096, 16500, true } })
    {
        SCOPED_TRACE (juce::String (c.maximumBlock) + " / " + juce::String (c.length));
        const auto source = c.sparse ? sparseResponse (c.length, 97) : *response;
        juce::AudioBuffer<float> shorter (2, c.length);
        for (int channel = 0; channel < 2; ++channel)
            shorter.copyFrom (channel, 0, source, channel, 0, c.length);

        EXPECT_LT (differenceDb (shorter, c.maximumBlock, { 64, 30 }), -90.0);
    }
}

TEST_F (PartitionedConvolutionTest, AResponseReachingTheLongestStageIsCompleteToItsEnd)
{
    // Sparse, so that the direct convolution of 160000 samples stays quick: a tap every 997
    // samples, in every stage, and the last sample.
    constexpr int length = 150000;
    const auto sparse = sparseResponse (length, 997);
    const auto longInput = signals::noise (2, length + 10000, 9);

    struct Case { int maximumBlock; std::vector<int> blockLengths; };
    for (const auto& c : { Case { 64, { 64, 61 } }, Case { 4096, { 4096, 32, 700 } }, Case { 65536, { 65536, 128 } } })
    {
        SCOPED_TRACE (c.maximumBlock);
        EXPECT_LT (differenceDb (sparse, c.maximumBlock, c.blockLengths, longInput), -90.0);
    }
}

TEST (PartitionedConvolution, AnOfflineRenderIsCompleteAndTheSameWhenItsTailThreadsDoNotRunOrAreStarved)
{
    // Every tail stage at a maximum of 1024.
    const auto response = sparseResponse (150000, 997);
    const auto input = signals::noise (2, 160000, 9);
    const std::vector<int> blocks { 64, 61, 1024 };
    constexpr int maximumBlock = 1024;

    const auto withThreads = rendered (response, maximumBlock, blocks, input);
    EXPECT_LT (differenceDb (withThreads, directConvolution (input, response)), -90.0);

    {
        SCOPED_TRACE ("tail threads that never started");
        auto threads = std::make_shared<PartitionedConvolution::TailThreads> (false);
        EXPECT_FALSE (threads->forStage (1).isRunning());
        EXPECT_TRUE (identical (rendered (response, maximumBlock, blocks, input, threads), withThreads));
    }

    {
        SCOPED_TRACE ("tail threads given no time");
        auto threads = std::make_shared<PartitionedConvolution::TailThreads>();
        PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (response, maximumBlock), threads);
        BusyWorker first (threads->forStage (1)), second (threads->forStage (2)), third (threads->forStage (3));
        auto output = input;
        render (convolution, output, blocks);
        EXPECT_TRUE (identical (output, withThreads));
        EXPECT_EQ (convolution.getLateSegments(), 0);
    }
}

TEST (PartitionedConvolution, InRealTimeAStarvedTailIsLeftOutAndCountedAndComesBackWhenItsThreadRuns)
{
    // Both tail stages at a maximum of 64; its input ring holds 32768 samples.
    const auto response = sparseResponse (responseLength, 97);
    const auto input = signals::noise (2, 200000, 4);
    const auto wanted = directConvolution (input, response);
    constexpr int starvedFrom = 4096, starvedUntil = starvedFrom + 3 * 32768, realTimeUntil = starvedUntil + 32768;

    auto threads = std::make_shared<PartitionedConvolution::TailThreads>();
    PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (response, 64), threads);
    auto output = input;

    render (convolution, output, { 64 }, true, 0, starvedFrom);
    {
        // The audio thread writes its ring over while the tail threads wait to read it, and goes
        // on writing while they catch up.
        BusyWorker first (threads->forStage (1)), second (threads->forStage (2));
        render (convolution, output, { 64 }, false, starvedFrom, starvedUntil);
        EXPECT_GT (convolution.getLateSegments(), 0);
    }
    render (convolution, output, { 64 }, false, starvedUntil, realTimeUntil);
    render (convolution, output, { 64 }, true, realTimeUntil);

    EXPECT_LT (differenceDb (output, wanted, realTimeUntil + responseLength + 8192), -90.0);
}

TEST (PartitionedConvolution, LeavesChannelsBeyondTheResponsesAlone)
{
    juce::AudioBuffer<float> mono (1, 100);
    mono.clear();
    mono.setSample (0, 0, 0.5f);
    PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (mono, 64));

    auto block = signals::noise (2, 64);
    const auto untouched = block;
    convolution.process (juce::dsp::AudioBlock<float> (block), RenderMode::offline());

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR (block.getSample (0, i), 0.5f * untouched.getSample (0, i), 1.0e-6f);
        EXPECT_EQ (block.getSample (1, i), untouched.getSample (1, i));
    }
}

TEST (PartitionedConvolution, AfterAResetItPlaysAsANewOneWhereverTheResetFalls)
{
    // Every tail stage at a maximum of 1024. What follows a reset holds the very samples of a new
    // convolution's: whether it falls inside a head partition, inside a segment of every stage or
    // where they all begin, and whether the tail threads still had segments of the earlier input to
    // compute (left out in real time while the threads got no time).
    const auto response = sparseResponse (150000, 997);
    const auto before = signals::noise (2, 100000, 7);
    const auto after = signals::noise (2, 160000, 9);
    const std::vector<int> blocks { 64, 61, 1024 };
    constexpr int maximumBlock = 1024;

    const auto layout = PartitionedConvolution::layoutFor (maximumBlock, response.getNumSamples());
    auto longest = 0;
    for (const auto& stage : layout)
        if (stage.numPartitions > 0)
            longest = stage.partitionSize;

    const auto fresh = rendered (response, maximumBlock, blocks, after);

    struct Case { const char* what; int heardBefore; bool starvedBefore; };
    const Case cases[] = {
        { "before anything was heard", 0, false },
        { "inside a head partition", 1037, false },
        { "where every stage's segments begin", 3 * longest, false },
        { "inside a segment of every stage", 3 * longest + 777, false },
        { "with the tail threads behind", 3 * longest + 777, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto threads = std::make_shared<PartitionedConvolution::TailThreads>();
        PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (response, maximumBlock), threads);

        {
            std::vector<std::unique_ptr<BusyWorker>> starved;
            if (c.starvedBefore)
                for (int stage = 1; stage <= PartitionedConvolution::maximumTailStages; ++stage)
                    starved.push_back (std::make_unique<BusyWorker> (threads->forStage (stage)));

            auto earlier = before;
            render (convolution, earlier, blocks, ! c.starvedBefore, 0, c.heardBefore);
            convolution.reset();
        }

        auto output = after;
        render (convolution, output, blocks);
        EXPECT_TRUE (identical (output, fresh)) << "largest difference " << BufferMeasures::largestDifference (output, fresh);

        // And again, right away.
        convolution.reset();
        output = after;
        render (convolution, output, blocks);
        EXPECT_TRUE (identical (output, fresh)) << "largest difference after a second reset " << BufferMeasures::largestDifference (output, fresh);
    }
}
