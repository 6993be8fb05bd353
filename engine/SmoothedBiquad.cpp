/*
 * Designs high-pass and low-pass sections in double and narrows them to float, giving nothing when
 * the design or its result is not finite. SmoothedBiquad holds two sets, previous and current, in
 * a0..b2 order. Each setCoefficients call moves current into previous, then blends the request
 * into current. process glides linearly from previous to current across the block for one channel,
 * using that channel's own four history values. Since only setCoefficients moves the ends of the
 * glide, it runs once per block before process is called for each channel.
 */
#include "engine/SmoothedBiquad.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
    // Each update keeps this share of the set in use and takes the rest from the request.
    constexpr float kKeptShare = 0.3f;
    // Steps this small would only add rounding noise to a coefficient that does not move.
    constexpr double kSmallestStep = (double) 1e-8f;
    // x1, x2, y1, y2 for each channel, laid out one channel after another in state.
    constexpr int kStateSize = 4;

    std::optional<BiquadCoefficients> narrowed (double b0, double b1, double b2, double a1, double a2)
    {
        for (const auto value : { b0, b1, b2, a1, a2 })
            if (! std::isfinite (value))
                return std::nullopt;

        return BiquadCoefficients { (float) b0, (float) b1, (float) b2, (float) a1, (float) a2 };
    }

    bool validDesign (double sampleRate, double cutoffHz, double q)
    {
        // A cutoff at or above half the rate would take the tangent below to or past its pole.
        return sampleRate > 0.0 && cutoffHz > 0.0 && cutoffHz < 0.5 * sampleRate && q > 0.0;
    }
}

std::optional<BiquadCoefficients> makeHighPass (double sampleRate, double cutoffHz, double q)
{
    if (! validDesign (sampleRate, cutoffHz, q))
        return std::nullopt;

    // Prewarped bilinear transform: k = tan(pi * fc / fs), for example 1 for a cutoff at a quarter
    // of the rate.
    const auto k = std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    const auto c = 1.0 / (1.0 + k / q + k * k);
    return narrowed (c, -2.0 * c, c, 2.0 * c * (k * k - 1.0), c * (1.0 - k / q + k * k));
}

std::optional<BiquadCoefficients> makeLowPass (double sampleRate, double cutoffHz, double q)
{
    if (! validDesign (sampleRate, cutoffHz, q))
        return std::nullopt;

    // The reciprocal of the high-pass k, which mirrors the same bilinear design into a low-pass.
    const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    const auto c = 1.0 / (1.0 + n / q + n * n);
    return narrowed (c, 2.0 * c, c, 2.0 * c * (1.0 - n * n), c * (1.0 - n / q + n * n));
}

SmoothedBiquad::SmoothedBiquad (int channels)
    : numChannels (channels > 0 ? channels : 0),
      state ((size_t) numChannels * kStateSize, 0.0f)
{
}

void SmoothedBiquad::setSampleRate (float sampleRate)
{
    referenceSampleRate = sampleRate;
}

void SmoothedBiquad::reset()
{
    std::fill (state.begin(), state.end(), 0.0f);
}

void SmoothedBiquad::restart()
{
    currentCoefficients = identity;
    previousCoefficients = identity;
    reset();
}

void SmoothedBiquad::startAt (const std::optional<BiquadCoefficients>& design)
{
    if (! design.has_value())
    {
        restart();
        return;
    }

    reset();
    // BiquadCoefficients lacks a0, so it is set to 1 when reordered into a0, a1, a2, b0, b1, b2.
    currentCoefficients = { 1.0f, design->a1, design->a2, design->b0, design->b1, design->b2 };
    previousCoefficients = currentCoefficients;
}

float SmoothedBiquad::blendCoefficient (float current, float requested, float keep)
{
    return keep * current + (1.0f - keep) * requested;
}

void SmoothedBiquad::setCoefficients (const BiquadCoefficients& c, double sampleRate)
{
    setCoefficients (1.0f, c.a1, c.a2, c.b0, c.b1, c.b2, sampleRate);
}

void SmoothedBiquad::setCoefficients (float a0, float a1, float a2, float b0, float b1, float b2, double sampleRate)
{
    // Blended in, a value that is not a number would stay in the set for good.
    for (const auto value : { a0, a1, a2, b0, b1, b2 })
        if (! std::isfinite (value))
            return;

    // Done before the duplicate check, so a repeated request leaves previous equal to current and
    // the next block runs flat.
    previousCoefficients = currentCoefficients;
    const Coefficients requested { a0, a1, a2, b0, b1, b2 };

    // Blended into itself the set would wander by a rounding step now and then, at block
    // boundaries, which are the host's.
    if (requested == currentCoefficients)
        return;

    const auto rateRatio = referenceSampleRate > 0.0f ? sampleRate / (double) referenceSampleRate : 1.0;
    // With a reference of 48000 and an update at 96000, keep is 0.6, so twice the rate blends more
    // slowly.
    const auto keep = (float) ((double) kKeptShare * rateRatio);

    for (size_t j = 0; j < currentCoefficients.size(); ++j)
        currentCoefficients[j] = blendCoefficient (currentCoefficients[j], requested[j], keep);
}

void SmoothedBiquad::process (float* samples, int numSamples, int channel)
{
    if (numSamples <= 0 || samples == nullptr || channel < 0 || channel >= numChannels)
        return;

    std::array<double, 6> step {};
    std::array<double, 6> running {};

    for (size_t j = 0; j < step.size(); ++j)
    {
        // running starts at previous and is stepped before each sample, so the last sample uses
        // current: from 0 to 1 over 4 samples gives 0.25, 0.5, 0.75, 1.
        step[j] = (double) ((currentCoefficients[j] - previousCoefficients[j]) / (float) numSamples);

        if (std::abs (step[j]) <= kSmallestStep)
            step[j] = 0.0;

        running[j] = (double) previousCoefficients[j];
    }

    auto* history = state.data() + (size_t) channel * kStateSize;
    float x1 = history[0], x2 = history[1], y1 = history[2], y2 = history[3];

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t j = 0; j < running.size(); ++j)
            running[j] += step[j];

        const auto x = samples[i];
        const auto [a0, a1, a2, b0, b1, b2] = running;
        // Direct form I, divided by the interpolated a0 because it need not stay at 1 during a
        // glide.
        const auto y = (float) ((b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0);

        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }

    history[0] = x1;
    history[1] = x2;
    history[2] = y1;
    history[3] = y2;

    // An overflow would otherwise ring in the history for ever.
    if (! std::all_of (history, history + kStateSize, [] (float v) { return std::isfinite (v); }))
        std::fill (history, history + kStateSize, 0.0f);
}
