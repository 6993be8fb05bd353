/*
 * Turns the level parameter into a linear gain and applies it to the first numChannels channels of
 * each block; prepare starts the smoothed level at the parameter, and each process moves it on by
 * the block's length.
 */
#include "engine/GainStage.h"

namespace
{
    constexpr double kRampSeconds = 0.1;
    constexpr float kSilenceDb = -100.0f;
}

void GainStage::prepare (double sampleRate)
{
    level.reset (sampleRate, kRampSeconds, parameter.getValue());
}

float GainStage::gainFor (float normalised) const
{
    // The normalised value is flipped before conversion; a level of -6 dB gives 10^(-0.3), about
    // 0.501, and -100 dB or below gives silence.
    const auto levelDb = parameter.convertFrom0to1 (1.0f - normalised);
    return levelDb > kSilenceDb ? std::pow (10.0f, levelDb * 0.05f) : 0.0f;
}

void GainStage::process (juce::AudioBuffer<float>& buffer, int numChannels)
{
    const auto gain = gainFor (level.next (parameter.getValue(), buffer.getNumSamples()));

    // Untouched at unity, cleared at zero.
    constexpr auto tolerance = std::numeric_limits<float>::epsilon();
    if (std::abs (gain - 1.0f) <= tolerance || buffer.hasBeenCleared())
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        if (std::abs (gain) <= tolerance)
            buffer.clear (c, 0, buffer.getNumSamples());
        else
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gain, buffer.getNumSamples());
    }
}
