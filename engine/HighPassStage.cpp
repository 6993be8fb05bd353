#include "engine/HighPassStage.h"

namespace
{
    constexpr double kCutoffHz = 120.0;
    constexpr double kQ = (double) 0.3f;
}

HighPassStage::HighPassStage (juce::RangedAudioParameter& switchParameter)
    : onOff (switchParameter)
{
}

void HighPassStage::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    filter->setSampleRate ((float) sampleRate);
    reset();
}

void HighPassStage::reset()
{
    // At its design from the first sample: a glide from the identity would run over the first
    // blocks, whose lengths and number before the music are the host's.
    filter->startAt (design());
}

std::optional<BiquadCoefficients> HighPassStage::design() const
{
    return makeHighPass (sampleRate, kCutoffHz, kQ);
}

void HighPassStage::updateCoefficients()
{
    // Before any rate is known there is no filter to design; the set in use stays.
    if (const auto coefficients = design())
        filter->setCoefficients (*coefficients, sampleRate);
}

void HighPassStage::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (onOff.getValue() == 0.0f)
        return;

    updateCoefficients();
    for (int c = 0; c < 2; ++c)
        filter->process (buffer.getWritePointer (c), numSamples, c);
}
