#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

#include "engine/SmoothedBiquad.h"

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    std::vector<float> noise (int n, unsigned seed = 7)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        std::vector<float> x ((size_t) n);
        for (auto& v : x)
            v = distribution (generator);
        return x;
    }

    void update (SmoothedBiquad& filter, const juce::IIRCoefficients& c)
    {
        // JUCE keeps b0, b1, b2, a1, a2 normalised by a0.
        filter.setCoefficients (1.0f, c.coefficients[3], c.coefficients[4], c.coefficients[0], c.coefficients[1], c.coefficients[2], kRate);
    }

    SmoothedBiquad preparedFilter()
    {
        SmoothedBiquad filter (2);
        filter.setSampleRate ((float) kRate);
        return filter;
    }
}

TEST (SmoothedBiquad, SettlesOnJuceFilterForTheSameCoefficients)
{
    struct FilterCase { const char* what; juce::IIRCoefficients coefficients; };
    const FilterCase cases[] = {
        { "low-pass 3500 Hz, Q 0.3", juce::IIRCoefficients::makeLowPass (kRate, 3500.0, 0.3) },
        { "high-pass 120 Hz, Q 0.3", juce::IIRCoefficients::makeHighPass (kRate, 120.0, 0.3) },
        { "resonant band-pass 1 kHz", juce::IIRCoefficients::makeBandPass (kRate, 1000.0, 8.0) },
    };

    const auto input = noise (kBlock * 60);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto filter = preparedFilter();
        juce::IIRFilter reference;
        reference.setCoefficients (c.coefficients);

        auto smoothed = input;
        auto expected = input;
        reference.processSamples (expected.data(), (int) expected.size());

        for (size_t start = 0; start < input.size(); start += kBlock)
        {
            update (filter, c.coefficients);
            filter.process (smoothed.data() + start, kBlock, 0);
        }

        // The glide and its transient are long gone in the last block.
        auto largest = 0.0f;
        for (auto i = input.size() - kBlock; i < input.size(); ++i)
            largest = std::max (largest, std::abs (smoothed[i] - expected[i]));

        EXPECT_LT (largest, 1.0e-4f);
    }
}

TEST (SmoothedBiquad, GlidesBetweenCoefficientSetsWithoutClicks)
{
    // A 1 kHz tone through the distance low-pass while its cutoff request jumps between the
    // ends of its range. A click shows as a spike in the second difference (switching the
    // coefficients at once gives about 1.0 here); the glide stays near the tone's own.
    struct JumpCase { double fromHz, toHz; };
    const JumpCase cases[] = { { 3500.0, 20000.0 }, { 20000.0, 3500.0 }, { 500.0, 8000.0 } };
    constexpr int blocks = 40, switchBlock = 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fromHz << " Hz to " << c.toHz << " Hz");
        const auto before = juce::IIRCoefficients::makeLowPass (kRate, c.fromHz, 0.3);
        const auto after = juce::IIRCoefficients::makeLowPass (kRate, c.toHz, 0.3);
        auto filter = preparedFilter();

        std::vector<float> y ((size_t) kBlock * blocks);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / kRate);

        for (int b = 0; b < blocks; ++b)
        {
            update (filter, b < switchBlock ? before : after);
            filter.process (y.data() + (size_t) b * kBlock, kBlock, 0);
        }

        auto roughest = [&] (int fromBlock, int toBlock)
        {
            auto largest = 0.0f;
            for (auto i = (size_t) fromBlock * kBlock + 2; i < (size_t) toBlock * kBlock; ++i)
                largest = std::max (largest, std::abs (y[i] - 2.0f * y[i - 1] + y[i - 2]));
            return largest;
        };

        const auto settled = std::max (roughest (10, switchBlock), roughest (30, blocks));
        EXPECT_LE (roughest (switchBlock, switchBlock + 4), settled * 1.5f);
    }
}

TEST (SmoothedBiquad, UnchangedIdentityPassesSamplesBitForBit)
{
    auto filter = preparedFilter();
    const auto input = noise (kBlock * 4);
    auto output = input;

    for (size_t start = 0; start < input.size(); start += kBlock)
    {
        filter.setCoefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, kRate);
        filter.process (output.data() + start, kBlock, 0);
    }

    EXPECT_EQ (output, input);
}

TEST (SmoothedBiquad, FirstUpdateStartsFromTheIdentity)
{
    // The first sample of the first block runs on identity + one step of the way towards
    // 0.3 x identity + 0.7 x the request; here the request is pure silence (all zero but a0).
    auto filter = preparedFilter();
    filter.setCoefficients (1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kRate);

    std::vector<float> ones (100, 1.0f);
    filter.process (ones.data(), 100, 0);

    // b0 glides from 1 to 0.3 across the block: sample i carries 1 - 0.7 (i + 1) / 100.
    EXPECT_NEAR (ones[0], 1.0f - 0.007f, 1.0e-6f);
    EXPECT_NEAR (ones[99], 0.3f, 1.0e-6f);
}

TEST (SmoothedBiquad, EmptyBlocksAndUnknownChannelsTouchNothing)
{
    const auto coefficients = juce::IIRCoefficients::makeLowPass (kRate, 1000.0, 0.3);
    const auto input = noise (kBlock * 3);

    auto plain = preparedFilter();
    auto interrupted = preparedFilter();
    auto a = input, b = input;

    for (int block = 0; block < 3; ++block)
    {
        const auto start = (size_t) block * kBlock;
        update (plain, coefficients);
        plain.process (a.data() + start, kBlock, 0);

        update (interrupted, coefficients);
        float untouched[4] { 1.0f, 2.0f, 3.0f, 4.0f };
        interrupted.process (untouched, 0, 0);
        interrupted.process (untouched, 4, 2);
        interrupted.process (untouched, 4, -1);
        EXPECT_EQ (untouched[0], 1.0f);
        EXPECT_EQ (untouched[3], 4.0f);
        interrupted.process (b.data() + start, kBlock, 0);
    }

    EXPECT_EQ (a, b);
}

TEST (SmoothedBiquad, ChannelsKeepTheirOwnHistoryAndResetClearsIt)
{
    const auto coefficients = juce::IIRCoefficients::makeLowPass (kRate, 500.0, 0.3);
    const auto input = noise (kBlock);

    auto filter = preparedFilter();
    auto left = input;
    std::vector<float> right (kBlock, 0.0f);
    update (filter, coefficients);
    filter.process (left.data(), kBlock, 0);
    filter.process (right.data(), kBlock, 1);

    // Silence on channel 1 stays silent whatever channel 0 carried.
    EXPECT_EQ (right, std::vector<float> (kBlock, 0.0f));

    // After a reset, silence in gives silence out on channel 0 as well: no ringing history.
    filter.reset();
    std::vector<float> silence (kBlock, 0.0f);
    update (filter, coefficients);
    filter.process (silence.data(), kBlock, 0);
    EXPECT_EQ (silence, std::vector<float> (kBlock, 0.0f));
}
