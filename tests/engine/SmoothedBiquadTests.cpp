#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>


#include "engine/SmoothedBiquad.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/Signals.h"

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    // The shared test noise as one channel of samples, at full scale (-1 to 1): the tolerances
    // below are set for it.
    std::vector<float> noise (int n, int seed = 7)
    {
        auto buffer = signals::noise (1, n, seed);
        buffer.applyGain (4.0f);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + n };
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

TEST (SmoothedBiquad, StartedAtADesignItFiltersTheSameInBlocksOfAnyLength)
{
    // Started at its design and asked for it again in every block, the filter never glides: what
    // it makes of the same samples does not depend on how the host cut them into blocks.
    const auto design = makeLowPass (kRate, 3000.0, 0.3);
    ASSERT_TRUE (design.has_value());
    const auto input = noise (4096);

    const auto filtered = [&] (std::vector<int> blockLengths)
    {
        auto filter = preparedFilter();
        filter.startAt (*design);
        auto output = input;
        for (size_t start = 0, b = 0; start < output.size(); ++b)
        {
            const auto n = std::min ((size_t) blockLengths[b % blockLengths.size()], output.size() - start);
            filter.setCoefficients (*design, kRate);
            filter.process (output.data() + start, (int) n, 0);
            start += n;
        }
        return output;
    };

    const auto reference = filtered ({ kBlock });
    EXPECT_NE (reference, input);
    EXPECT_EQ (filtered ({ 64 }), reference);
    EXPECT_EQ (filtered ({ 1000 }), reference);
    EXPECT_EQ (filtered ({ 7, 333, 1, 512 }), reference);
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

TEST (SmoothedBiquad, DesignsPassTheirCutoffAtTheLevelOfTheirQ)
{
    // A second-order high- or low-pass passes a sine at its cutoff at a gain of Q: -3 dB for
    // Q 0.707, about -10.5 dB for the engine's Q 0.3.
    struct DesignCase { const char* what; bool highPass; double rate, cutoff, q; };
    const DesignCase cases[] = {
        { "high-pass 120 Hz, Q 0.707", true, 48000.0, 120.0, 0.70710678 },
        { "high-pass 120 Hz, Q 0.3 (the input's)", true, 44100.0, 120.0, 0.3 },
        { "low-pass 3500 Hz, Q 0.3 (the farthest person's)", false, 48000.0, 3500.0, 0.3 },
        { "low-pass 8000 Hz, Q 0.707", false, 96000.0, 8000.0, 0.70710678 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto design = c.highPass ? makeHighPass (c.rate, c.cutoff, c.q) : makeLowPass (c.rate, c.cutoff, c.q);
        ASSERT_TRUE (design.has_value());

        SmoothedBiquad filter (1);
        filter.setSampleRate ((float) c.rate);
        const auto seconds = 2.0;
        std::vector<float> y ((size_t) (seconds * c.rate));
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = (float) std::sin (juce::MathConstants<double>::twoPi * c.cutoff * (double) i / c.rate);

        for (size_t start = 0; start < y.size(); start += kBlock)
        {
            filter.setCoefficients (*design, c.rate);
            filter.process (y.data() + start, (int) std::min<size_t> (kBlock, y.size() - start), 0);
        }

        // The last second, long after the glide and the transient: its RMS against a unit sine's.
        const auto level = BufferMeasures::rms (y.data(), y.size() / 2, y.size());
        const auto gainDb = 20.0 * std::log10 (level * std::sqrt (2.0));
        EXPECT_NEAR (gainDb, 20.0 * std::log10 (c.q), 0.05);
    }
}

TEST (SmoothedBiquad, TheInputsHighPassIsJucesAndNoRateGivesNoDesign)
{
    const auto design = makeHighPass (44100.0, 120.0, (double) 0.3f);
    ASSERT_TRUE (design.has_value());
    const auto juce = juce::IIRCoefficients::makeHighPass (44100.0, 120.0, (double) 0.3f);
    const float expected[] = { juce.coefficients[0], juce.coefficients[1], juce.coefficients[2], juce.coefficients[3], juce.coefficients[4] };
    const float actual[] = { design->b0, design->b1, design->b2, design->a1, design->a2 };
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR (actual[j], expected[j], 1.0e-6f * std::abs (expected[j])) << j;

    // Before a rate is known, or past the Nyquist frequency, there is nothing to design.
    EXPECT_FALSE (makeHighPass (0.0, 120.0, 0.3).has_value());
    EXPECT_FALSE (makeLowPass (0.0, 3500.0, 0.3).has_value());
    EXPECT_FALSE (makeLowPass (22050.0, 20000.0, 0.3).has_value());
}

TEST (SmoothedBiquad, ABadRequestOrABadSampleDoesNotStay)
{
    const auto coefficients = juce::IIRCoefficients::makeLowPass (kRate, 1000.0, 0.3);
    const auto input = noise (kBlock * 4);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // A request that is not a number is ignored: the filter goes on exactly as without it.
    auto plain = preparedFilter();
    auto asked = preparedFilter();
    auto a = input, b = input;
    for (int block = 0; block < 4; ++block)
    {
        const auto start = (size_t) block * kBlock;
        update (plain, coefficients);
        update (asked, coefficients);
        if (block == 2)
            asked.setCoefficients (1.0f, nan, 0.0f, 1.0f, 0.0f, 0.0f, kRate);
        plain.process (a.data() + start, kBlock, 0);
        asked.process (b.data() + start, kBlock, 0);
    }
    EXPECT_EQ (a, b);

    // A sample that is not finite spoils its own block only; the next starts afresh.
    for (const auto bad : { nan, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto filter = preparedFilter();
        auto x = input;
        x[kBlock + 7] = bad;
        for (int block = 0; block < 4; ++block)
        {
            update (filter, coefficients);
            filter.process (x.data() + (size_t) block * kBlock, kBlock, 0);
        }
        EXPECT_TRUE (std::all_of (x.begin() + 2 * kBlock, x.end(), [] (float v) { return std::isfinite (v); }));
    }
}
