/*
 * Builds the demo phrase one sample at a time. The length is split evenly among the notes, and
 * each note sounds for its share minus a silent gap. One running phase, bent by vibrato, drives a
 * sum of 12 harmonics at falling amplitudes (1/h), which gives the bright tone.
 */
#include "tools/offline_host/DemoSignal.h"

namespace
{
    constexpr double kNoteFrequencies[] = { 220.0, 261.63, 329.63, 440.0 }; // A3 C4 E4 A4
    constexpr int kHarmonics = 12;
    constexpr double kVibratoHz = 5.5;
    constexpr double kVibratoDepth = 0.004;
    constexpr double kAttackSeconds = 0.03;
    constexpr double kReleaseSeconds = 0.12;
    constexpr double kGapSeconds = 0.1;
    // With the plug-in's default settings the phrase peaks about 5 dB under full scale at the
    // output, with room for settings that add a little.
    constexpr double kLevel = 0.12;
}

juce::AudioBuffer<float> DemoSignal::make (double sampleRate)
{
    const auto totalSamples = (int) std::lround (lengthSeconds * sampleRate);
    // With 4 seconds and four notes, each note gets 1 s, of which 0.9 s sounds and 0.1 s is
    // silence.
    const auto noteSeconds = lengthSeconds / (double) std::size (kNoteFrequencies);
    const auto soundingSeconds = noteSeconds - kGapSeconds;

    juce::AudioBuffer<float> buffer (2, totalSamples);
    buffer.clear();

    double phase = 0.0;

    for (int n = 0; n < totalSamples; ++n)
    {
        const auto t = (double) n / sampleRate;
        // Clamped so that the last samples can never index past the final note.
        const auto note = juce::jmin ((int) (t / noteSeconds), (int) std::size (kNoteFrequencies) - 1);
        const auto inNote = t - note * noteSeconds;

        const auto vibrato = 1.0 + kVibratoDepth * std::sin (juce::MathConstants<double>::twoPi * kVibratoHz * t);
        phase += juce::MathConstants<double>::twoPi * kNoteFrequencies[note] * vibrato / sampleRate;
        // The phase keeps advancing through the silent gaps, and it is wrapped so that it stays
        // small and sin keeps its precision over the whole buffer.
        phase = std::fmod (phase, juce::MathConstants<double>::twoPi);

        if (inNote >= soundingSeconds)
            continue;

        // Linear rise over 30 ms and linear fall over the last 120 ms of the sounding part; for
        // example, 10 ms into a note the envelope is 1/3.
        const auto envelope = juce::jmin (1.0, inNote / kAttackSeconds, (soundingSeconds - inNote) / kReleaseSeconds);

        double sample = 0.0;
        for (int h = 1; h <= kHarmonics; ++h)
            sample += std::sin (phase * h) / h;

        const auto value = (float) (kLevel * envelope * sample);
        buffer.setSample (0, n, value);
        buffer.setSample (1, n, value);
    }

    return buffer;
}
