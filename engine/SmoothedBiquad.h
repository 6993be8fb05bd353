#pragma once

#include <array>
#include <optional>
#include <vector>

// One second-order section as the engine's designs hand it over: a0 is 1.
struct BiquadCoefficients
{
    float b0, b1, b2, a1, a2;
};

// JUCE's second-order high-pass (IIRCoefficients::makeHighPass), in double and narrowed to float.
// Nothing for a rate or cutoff that gives no filter (a rate of 0 before any preparation).
std::optional<BiquadCoefficients> makeHighPass (double sampleRate, double cutoffHz, double q);

// JUCE's second-order low-pass (IIRCoefficients::makeLowPass), the same way.
std::optional<BiquadCoefficients> makeLowPass (double sampleRate, double cutoffHz, double q);

// A second-order IIR filter for several channels whose coefficients may change every block
// without clicks: each new set is blended into the last one and reached by linear
// interpolation across the next block. Direct form I, state in float, arithmetic in double.
class SmoothedBiquad
{
public:
    explicit SmoothedBiquad (int numChannels);

    // The rate the owner prepared for; a coefficient update at another rate blends more slowly.
    void setSampleRate (float sampleRate);

    // Clears every channel's history; the coefficients stay, so the next block glides on.
    void reset();

    // As the filter was made: no history, and the identity set both ends of the next glide, so
    // that what it filtered before leaves nothing behind, not even in its coefficients.
    void restart();

    // As restart, but with this set at both ends of the next glide: the filter runs at it from
    // its first sample. Without a design (no rate yet) it is restart.
    void startAt (const std::optional<BiquadCoefficients>& design);

    // One update per block, before the block's channels are filtered. A request with a coefficient
    // that is not a finite number is ignored: the filter keeps gliding on the set it has. A request
    // for the set in use holds it exactly, however many blocks ask.
    void setCoefficients (float a0, float a1, float a2, float b0, float b1, float b2, double sampleRate);
    void setCoefficients (const BiquadCoefficients& c, double sampleRate);

    // Filters one channel of the block in place; every channel of a block gets the same glide.
    // A channel whose history is no longer finite (an overflow) starts again from silence.
    void process (float* samples, int numSamples, int channel);

private:
    using Coefficients = std::array<float, 6>; // a0, a1, a2, b0, b1, b2

    static float blendCoefficient (float current, float requested, float keep);

    static constexpr Coefficients identity { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

    Coefficients currentCoefficients = identity;
    int numChannels;
    Coefficients previousCoefficients = identity;
    std::vector<float> state; // x1, x2, y1, y2 per channel
    // Zero until the owner prepares; an update before that blends as if at the prepared rate.
    float referenceSampleRate = 0.0f;
};
