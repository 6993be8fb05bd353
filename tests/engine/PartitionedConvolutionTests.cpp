#include <gtest/gtest.h>

#include "engine/PartitionedConvolution.h"
#include "tests/support/Signals.h"

#include <vector>

namespace
{
    // Long enough to reach the second tail stage at the smallest head partition.
    constexpr int responseLength = 20000;
    constexpr int inputLength = 36000;

    // Noise fading over the response, unlike on the two channels.
    juce::AudioBuffer<float> decayingNoise (int length)
    {
        auto response = signals::noise (2, length, 11);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                response.setSample (channel, i, response.getSample (channel, i) * std::exp (-3.0f * (float) i / (float) length));
        return response;
    }

    // The convolution sample by sample, in double precision: what the partitions must add up to.
    // Only the response's non-zero samples are visited, so a sparse response may be long.
    std::vector<std::vector<double>> directConvolution (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& response)
    {
        std::vector<std::vector<double>> output ((size_t) input.getNumChannels(), std::vector<double> ((size_t) input.getNumSamples()));
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            const auto* x = input.getReadPointer (channel);
            const auto* h = response.getReadPointer (channel);
            auto& y = output[(size_t) channel];
            for (int k = 0; k < response.getNumSamples(); ++k)
                if (h[k] != 0.0f)
                    for (int n = k; n < input.getNumSamples(); ++n)
                        y[(size_t) n] += (double) h[k] * x[n - k];
        }
        return output;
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

        // Runs the input through a convolution of the response in blocks of the given lengths, in
        // turn, and returns the largest difference from the direct convolution in dB relative to
        // its peak.
        static double differenceDb (const juce::AudioBuffer<float>& responseToUse, int maximumBlock, const std::vector<int>& blockLengths,
                                    const juce::AudioBuffer<float>& inputToUse = *input)
        {
            PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (responseToUse, maximumBlock));
            auto output = inputToUse;
            const auto numSamples = inputToUse.getNumSamples();

            size_t turn = 0;
            for (int start = 0; start < numSamples;)
            {
                const auto length = juce::jmin (blockLengths[turn++ % blockLengths.size()], numSamples - start);
                convolution.process (juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length), true);
                start += length;
            }

            const auto& wanted = &responseToUse == response ? *expected : directConvolution (inputToUse, responseToUse);
            double peak = 0.0, worst = 0.0;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                {
                    peak = std::max (peak, std::abs (wanted[(size_t) channel][(size_t) i]));
                    worst = std::max (worst, std::abs (output.getSample (channel, i) - wanted[(size_t) channel][(size_t) i]));
                }

            return 20.0 * std::log10 (std::max (worst, 1.0e-30) / peak);
        }

        static inline juce::AudioBuffer<float>* response = nullptr;
        static inline juce::AudioBuffer<float>* input = nullptr;
        static inline std::vector<std::vector<double>>* expected = nullptr;
    };
}

TEST_F (PartitionedConvolutionTest, MatchesTheDirectConvolutionWhateverTheBlockLengths)
{
    struct Case { const char* what; int maximumBlock; std::vector<int> blockLengths; };
    const Case cases[] = {
        { "blocks of 64: head and both tail stages", 64, { 64 } },
        { "odd blocks of 97 under a maximum of 100", 100, { 97 } },
        { "lengths changing from block to block", 512, { 37, 1, 511, 200, 512, 3, 256 } },
        { "blocks far shorter than announced", 256, { 5, 13 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_LT (differenceDb (*response, c.maximumBlock, c.blockLengths), -90.0);
    }
}

TEST_F (PartitionedConvolutionTest, ResponsesEndingInsideTheHeadOrAStageAreComplete)
{
    // One sample; less than a head partition; ending inside the first tail stage.
    for (const int length : { 1, 50, 2100 })
    {
        SCOPED_TRACE (length);
        juce::AudioBuffer<float> shorter (2, length);
        for (int channel = 0; channel < 2; ++channel)
            shorter.copyFrom (channel, 0, *response, channel, 0, length);

        EXPECT_LT (differenceDb (shorter, 64, { 64, 30 }), -90.0);
    }
}

TEST_F (PartitionedConvolutionTest, AResponseReachingTheLongestStageIsCompleteToItsEnd)
{
    // Sparse, so that the direct convolution of 160000 samples stays quick: a tap every 997
    // samples, in every stage, and the last sample.
    constexpr int length = 150000;
    juce::AudioBuffer<float> sparse (2, length);
    sparse.clear();
    juce::Random random (3);
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = channel; i < length; i += 997)
            sparse.setSample (channel, i, random.nextFloat() - 0.5f);
        sparse.setSample (channel, length - 1, 0.25f);
    }

    EXPECT_LT (differenceDb (sparse, 64, { 64, 61 }, signals::noise (2, length + 10000, 9)), -90.0);
}

TEST (PartitionedConvolution, LeavesChannelsBeyondTheResponsesAlone)
{
    juce::AudioBuffer<float> mono (1, 100);
    mono.clear();
    mono.setSample (0, 0, 0.5f);
    PartitionedConvolution convolution (std::make_shared<const PartitionedConvolution::Response> (mono, 64));

    auto block = signals::noise (2, 64);
    const auto untouched = block;
    convolution.process (juce::dsp::AudioBlock<float> (block), true);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR (block.getSample (0, i), 0.5f * untouched.getSample (0, i), 1.0e-6f);
        EXPECT_EQ (block.getSample (1, i), untouched.getSample (1, i));
    }
}
