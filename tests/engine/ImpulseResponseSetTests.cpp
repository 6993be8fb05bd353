/*
 * Decodes every embedded reverb stream and checks it against a table of lengths and against the
 * design the generator built it from. The first test pins the count, sample rate, channel count
 * and length of each stream. The second measures each one's headroom, DC offset, onset, peak, mid
 * and treble decay, and how alike its two channels are. Decay is measured by band-pass filtering
 * each channel, integrating its energy backwards and fitting a line to the fall, so the design's
 * reverb time is compared with a value the test derives itself.
 */
#include <gtest/gtest.h>

#include "engine/ImpulseResponseReader.h"
#include "tools/impulse_response_generator/ImpulseResponseDesigns.h"

#include "ImpulseResponseData.h"

#include <cmath>

// Checks the impulse responses the build synthesised and embedded, as the reverb decodes them.
namespace
{
    // The lengths every reverb type's response must have, in samples at 44100 Hz.
    constexpr int expectedLengths[] = {
        4028, 5937, 4452, 40920, 30743, 31591, 350256, 95833, 28835, 44100, 352800, 12509,
        11661, 50037, 51309, 67422, 22050, 29895, 146081, 99225, 182761, 106646, 132300, 88200,
        205871, 318877, 145445, 287498, 230253, 187637, 179580, 354072, 441000, 999671
    };
    // 34 types, numbered 1 to 34; the resource count must equal this.
    constexpr int numTypes = (int) std::size (expectedLengths);

    struct Decoded
    {
        juce::AudioBuffer<float> samples;
        float sampleRate = 0.0f;
    };

    Decoded decode (int type)
    {
        const auto& stream = ImpulseResponseData::getResources()[type - 1];
        std::unique_ptr<juce::AudioFormatReader> reader;
        Decoded decoded;
        // A fresh holder on each call; a stream that fails to decode leaves sampleRate at 0, which
        // the first test catches.
        decoded.sampleRate = readFlacFromMemory (reader, stream.data, (size_t) stream.size, decoded.samples);
        return decoded;
    }

    // Reverberation time of one band, from the energy of both sides integrated backwards: a
    // straight line through the decay from -5 dB to -25 dB, extended to 60 dB.
    double measureReverbSeconds (const juce::AudioBuffer<float>& samples, double sampleRate, double bandHz)
    {
        const auto n = samples.getNumSamples();
        // One entry more than there are samples, and the last stays zero; each entry sums the
        // energy of both channels.
        std::vector<double> remaining ((size_t) n + 1, 0.0);

        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        {
            juce::IIRFilter band;
            band.setCoefficients (juce::IIRCoefficients::makeBandPass (sampleRate, bandHz, 1.0));
            std::vector<float> filtered (samples.getReadPointer (channel), samples.getReadPointer (channel) + n);
            band.processSamples (filtered.data(), n);

            double sum = 0.0;
            // Runs from the last sample to the first, so remaining[i] holds the energy from i to
            // the end and remaining[0] holds all of it.
            for (int i = n; --i >= 0;)
                remaining[(size_t) i] += (sum += (double) filtered[(size_t) i] * filtered[(size_t) i]);
        }

        double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;
        int count = 0;
        for (int i = 0; i < n; ++i)
        {
            // The level below the total in dB: once three quarters of the energy has gone, the
            // level is about -6 dB.
            const auto level = 10.0 * std::log10 (remaining[(size_t) i] / remaining[0]);
            if (level > -5.0)
                continue;
            if (level < -25.0)
                break;

            const auto seconds = i / sampleRate;
            sumX += seconds;
            sumY += level;
            sumXX += seconds * seconds;
            sumXY += seconds * level;
            ++count;
        }

        // Least-squares slope in dB per second; a slope of -30 dB/s gives 60 / 30 = 2 s.
        const auto slope = (count * sumXY - sumX * sumY) / (count * sumXX - sumX * sumX);
        return -60.0 / slope;
    }

    double correlation (const float* a, const float* b, int numSamples)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            ab += (double) a[i] * b[i];
            aa += (double) a[i] * a[i];
            bb += (double) b[i] * b[i];
        }
        // Normalised correlation at zero lag: 1 for identical channels and near 0 for unrelated
        // ones.
        return ab / std::sqrt (aa * bb);
    }
}

TEST (ImpulseResponseSet, EveryStreamDecodesToTwoChannelsOfItsLengthAt44100)
{
    ASSERT_EQ (ImpulseResponseData::getNumResources(), numTypes);

    for (int type = 1; type <= numTypes; ++type)
    {
        SCOPED_TRACE (type);
        const auto decoded = decode (type);
        EXPECT_EQ (decoded.sampleRate, 44100.0f);
        EXPECT_EQ (decoded.samples.getNumChannels(), 2);
        EXPECT_EQ (decoded.samples.getNumSamples(), expectedLengths[type - 1]);
    }
}

TEST (ImpulseResponseSet, ResponsesAreCleanStereoAndDecayAsDesigned)
{
    for (int type = 1; type <= numTypes; ++type)
    {
        SCOPED_TRACE (type);
        // Designs and streams are both in type order, so type 1 is designs[0].
        const auto& design = ImpulseResponseDesigns::designs[(size_t) type - 1];
        const auto decoded = decode (type);
        const auto& samples = decoded.samples;
        const auto n = samples.getNumSamples();
        ASSERT_EQ (n, expectedLengths[type - 1]);

        float peak = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel);
            const auto* data = samples.getReadPointer (channel);
            const auto range = juce::FloatVectorOperations::findMinAndMax (data, n);
            peak = std::max ({ peak, -range.getStart(), range.getEnd() });

            // No clipping: well below full scale, so no sample sits at the 16-bit limits.
            EXPECT_LT (range.getEnd(), 0.95f);
            EXPECT_GT (range.getStart(), -0.95f);

            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += data[i];
            // Uses the mean of the channel, so a long response cannot hide its offset in a large
            // sum.
            EXPECT_LT (std::abs (sum / n), 1.0e-4) << "DC offset";

            // Sound from the first millisecond: the loader would cut leading silence away.
            const auto firstMillisecond = juce::FloatVectorOperations::findMinAndMax (data, 44);
            // 44 samples is just under one millisecond at 44100 Hz.
            EXPECT_GT (std::max (-firstMillisecond.getStart(), firstMillisecond.getEnd()), 0.05f);

        }

        // The larger of either channel's extremes must pass 0.5, while staying under the 0.95
        // ceiling checked above.
        EXPECT_GT (peak, 0.5f);

        // The mid band falls as designed; the top of the spectrum falls faster.
        const auto midSeconds = measureReverbSeconds (samples, decoded.sampleRate, 707.0);
        // A design of 2 s passes anywhere between 1.7 s and 2.3 s.
        EXPECT_NEAR (midSeconds, design.reverbSeconds, 0.15 * design.reverbSeconds) << "mid-band decay";
        EXPECT_LT (measureReverbSeconds (samples, decoded.sampleRate, 8000.0), 0.97 * midSeconds) << "treble decay";
        // Channels whose correlation stays under 0.3, in either sign, count as wide stereo.
        EXPECT_LT (std::abs (correlation (samples.getReadPointer (0), samples.getReadPointer (1), n)), 0.3) << "stereo";
    }
}
