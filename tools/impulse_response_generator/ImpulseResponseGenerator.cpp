// Synthesises the built-in reverb types' impulse responses and writes them as FLAC files, one
// per type, named "impulse_response_NN.flac". Every value comes from fixed seeds, so two runs
// give the same files. Usage: impulse_response_generator <output folder>

#include <juce_audio_formats/juce_audio_formats.h>

#include "tools/impulse_response_generator/ImpulseResponseDesigns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
    using ImpulseResponseDesigns::Design;

    constexpr double sampleRate = ImpulseResponseDesigns::sampleRate;
    constexpr double sixtyDecibelsInNepers = 6.907755278982137; // ln (1000)
    constexpr double peakLevel = 0.891250938; // -1 dBFS
    // Cutoff of the high-pass that finish runs over each side.
    constexpr double dcBlockHz = 20.0;
    // Share of the length faded out at the end (at least 32 samples).
    constexpr double endFadeShare = 0.03;

    // splitmix64: small, fast and identical everywhere, unlike the standard distributions.
    class NoiseSource
    {
    public:
        explicit NoiseSource (std::uint64_t seed) : state (seed) {}

        // Adds the step constant to the state, then mixes it, so the same seed always gives the
        // same sequence on every platform.
        std::uint64_t next()
        {
            auto z = (state += 0x9e3779b97f4a7c15ULL);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            return z ^ (z >> 31);
        }

        // Keeps the top 53 bits of next() and scales them into [0, 1); bipolar maps that onto [-1,
        // 1).
        double unipolar() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
        double bipolar() { return 2.0 * unipolar() - 1.0; }

    private:
        std::uint64_t state;
    };

    // The type sits from bit 40 up, the channel at bit 32 and the stream in the low bits, so each
    // (type, channel, stream) gets its own sequence. The tail uses streams 0 to 8 on channels 0
    // and 1; the early reflections use stream 100 on channels 0, 1 and 2, so they never overlap
    // with the tail.
    std::uint64_t seedFor (int type, int channel, int stream)
    {
        const std::uint64_t base = 0x51ed270a5eedU;
        return base ^ (static_cast<std::uint64_t> (type) << 40) ^ (static_cast<std::uint64_t> (channel) << 32)
               ^ static_cast<std::uint64_t> (stream);
    }

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;

        // Transposed direct form II: z1 and z2 carry the state between samples, and the default
        // coefficients pass the input through unchanged.
        double process (double x)
        {
            const auto y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }

        // Divides through by a0 so that process never needs it.
        static Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
        {
            return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
        }

        // Band-pass with 0 dB at its centre.
        static Biquad bandPass (double centreHz, double q)
        {
            const auto w = juce::MathConstants<double>::twoPi * centreHz / sampleRate;
            const auto alpha = std::sin (w) / (2.0 * q);
            return normalised (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha);
        }

        static Biquad highPass (double cutoffHz, double q)
        {
            const auto w = juce::MathConstants<double>::twoPi * cutoffHz / sampleRate;
            const auto alpha = std::sin (w) / (2.0 * q);
            const auto c = std::cos (w);
            return normalised ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
        }
    };

    // Reverberation time at a frequency: the bass ratio up to 125 Hz, the mid-band time from
    // 500 Hz to 1 kHz, the treble ratio from 8 kHz, straight lines over octaves in between.
    double reverbSecondsAt (const Design& design, double hz)
    {
        // Octaves from 1 kHz: 125 Hz gives -3 and the full bass ratio, 250 Hz gives -2 and
        // halfway. For Cozy Hall at 2 kHz, the octave is 1, so the ratio is 1 + (0.5 - 1) / 3 =
        // 0.833 and the time is 0.0625 s.
        const auto octave = std::log2 (hz / 1000.0);
        double ratio = 1.0;

        if (octave < -1.0)
            ratio = 1.0 + (design.bassRatio - 1.0) * std::min (1.0, (-1.0 - octave) / 2.0);
        else if (octave > 0.0)
            ratio = 1.0 + (design.trebleRatio - 1.0) * std::min (1.0, octave / 3.0);

        return design.reverbSeconds * ratio;
    }

    using Channels = std::array<std::vector<double>, 2>;

    double earlyWindowSeconds (const Design& design)
    {
        const auto lengthSeconds = design.lengthSamples / sampleRate;
        // Room metres times 2.5 ms, kept within 3 to 90 ms and at most a quarter of the length.
        // Cozy Hall: 4 × 0.0025 = 0.01 s, under its quarter length of 0.023 s. Warehouse Space:
        // 0.175 s is clamped to 0.09 s.
        return std::min (juce::jlimit (0.003, 0.09, design.roomMetres * 0.0025), 0.25 * lengthSeconds);
    }

    // Independent noise per side in octave bands, each band falling at its own rate, with a short
    // build-up that starts audibly at the first sample.
    void addDiffuseTail (int type, const Design& design, Channels& out)
    {
        static constexpr double bandCentres[] = { 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0 };
        const auto octaveQ = std::sqrt (2.0);
        // The onset starts at 0.2 at the first sample and rises towards 1 with a time constant of
        // a third of the early window.
        const auto buildUpSamples = earlyWindowSeconds (design) / 3.0 * sampleRate;
        const auto n = design.lengthSamples;

        std::vector<double> onset ((size_t) n);
        for (int i = 0; i < n; ++i)
            onset[(size_t) i] = 1.0 - 0.8 * std::exp (-i / buildUpSamples);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int band = 0; band < (int) std::size (bandCentres); ++band)
            {
                const auto hz = bandCentres[band];
                // The tilt applies only above 1 kHz. A tilt of -2 dB per octave starts the 4 kHz
                // band 4 dB down.
                const auto levelDb = hz > 1000.0 ? design.trebleTiltDb * std::log2 (hz / 1000.0) : 0.0;
                // Per-sample factor whose power RT × sampleRate is 1/1000, so the band falls 60 dB
                // in its reverberation time.
                const auto decayPerSample = std::exp (-sixtyDecibelsInNepers / (reverbSecondsAt (design, hz) * sampleRate));
                auto envelope = std::pow (10.0, levelDb / 20.0);
                auto filter = Biquad::bandPass (hz, octaveQ);
                // A separate seed for each channel and band keeps the two sides uncorrelated.
                NoiseSource noise (seedFor (type, channel, band));
                auto& samples = out[(size_t) channel];

                for (int i = 0; i < n; ++i)
                {
                    samples[(size_t) i] += filter.process (noise.bipolar()) * envelope * onset[(size_t) i];
                    envelope *= decayPerSample;
                }
            }
        }
    }

    // Sparse reflections that grow denser towards the end of the early window; each is shared by
    // both sides or not according to the width.
    Channels makeEarlyReflections (int type, const Design& design)
    {
        const auto n = design.lengthSamples;
        const auto window = earlyWindowSeconds (design);
        // Room metres are truncated, so Cozy Hall gets 14 reflections.
        const auto count = 10 + (int) design.roomMetres;
        Channels early { std::vector<double> ((size_t) n), std::vector<double> ((size_t) n) };
        NoiseSource shared (seedFor (type, 2, 100));
        NoiseSource own[2] { NoiseSource (seedFor (type, 0, 100)), NoiseSource (seedFor (type, 1, 100)) };

        for (int k = 0; k < count; ++k)
        {
            // All four shared draws happen for every reflection, whether it is independent or not,
            // so the shared stream stays aligned. Reordering these draws changes every generated
            // file.
            const bool independent = shared.unipolar() < design.width;
            const auto sharedTime = shared.unipolar();
            const auto sharedLevel = shared.unipolar();
            const auto sharedSign = shared.bipolar();

            for (int channel = 0; channel < 2; ++channel)
            {
                auto& source = own[channel];
                // The cube root of a uniform value gives a time density that grows with the square
                // of time, so reflections crowd towards the end of the window.
                const auto time = window * std::cbrt (independent ? source.unipolar() : sharedTime);
                // A random level between 0.35 and 1, times the mid-band decay reached at that
                // time.
                const auto level = (0.35 + 0.65 * (independent ? source.unipolar() : sharedLevel))
                                   * std::exp (-sixtyDecibelsInNepers * time / design.reverbSeconds);
                const auto sign = (independent ? source.bipolar() : sharedSign) < 0.0 ? -1.0 : 1.0;
                const auto index = std::min (n - 1, (int) (time * sampleRate));
                early[(size_t) channel][(size_t) index] += sign * level;
            }
        }

        // Bright rooms keep their reflections sharp, dark ones soften them.
        const auto brightness = juce::jlimit (0.0, 1.0, (design.trebleRatio - 0.3) / 0.55);
        const auto cutoffHz = 3000.0 + 14000.0 * brightness;
        // Coefficient of a one-pole low-pass at that cutoff.
        const auto smoothing = 1.0 - std::exp (-juce::MathConstants<double>::twoPi * cutoffHz / sampleRate);

        // The first reflection arrives at once, a fraction of a millisecond later on the right.
        early[0][0] += 1.0;
        // The right side is delayed 0.2 to 0.5 ms. A width of 0.6 gives 0.38 ms, which rounds to
        // 17 samples.
        early[1][(size_t) std::lround ((0.2 + 0.3 * design.width) * 0.001 * sampleRate)] += 1.0;

        for (auto& side : early)
        {
            double state = 0.0;
            // Runs the one-pole smoothing in place along the whole side, reflections and silence
            // alike.
            for (auto& sample : side)
                sample = (state += smoothing * (sample - state));
        }

        return early;
    }

    double energy (const Channels& signal, int numSamples)
    {
        double sum = 0.0;
        for (const auto& side : signal)
            for (int i = 0; i < numSamples; ++i)
                sum += side[(size_t) i] * side[(size_t) i];
        return sum;
    }

    void addEarlyPartAndEchoes (int type, const Design& design, Channels& out)
    {
        const auto n = design.lengthSamples;
        auto early = makeEarlyReflections (type, design);

        // Balance the reflections against the tail over the first part of the response.
        const auto span = std::min (n, (int) (2.0 * earlyWindowSeconds (design) * sampleRate) + 1);
        const auto tailEnergy = energy (out, span);
        const auto earlyEnergy = energy (early, span);
        // At this point out holds only the tail, since synthesise adds it first. The scale makes
        // the early energy over the span earlyLevel / (1 - earlyLevel) times the tail's, so 0.5
        // makes the two equal.
        const auto scale = std::sqrt (design.earlyLevel / (1.0 - design.earlyLevel) * tailEnergy / earlyEnergy);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                out[(size_t) channel][(size_t) i] += scale * early[(size_t) channel][(size_t) i];

        if (design.echoMs <= 0.0f)
            return;

        // Repeats of the early part, alternating between the sides and fading with the room.
        const auto spacing = (int) (design.echoMs * 0.001 * sampleRate);
        // Repeats start only in the first half. Quick Echo: spacing 4189 and length 28835 give
        // repeats 1 to 3.
        for (int repeat = 1; repeat * spacing < n / 2; ++repeat)
        {
            const auto start = repeat * spacing;
            const auto level = scale * design.echoGain
                               * std::exp (-sixtyDecibelsInNepers * start / (design.reverbSeconds * sampleRate));
            const auto farSide = 1.0 - 0.6 * design.width;

            for (int channel = 0; channel < 2; ++channel)
            {
                // Odd repeats are full on the left and even ones full on the right; the other side
                // gets farSide, for example 0.58 at width 0.7.
                const auto sideLevel = level * ((repeat + channel) % 2 == 1 ? 1.0 : farSide);
                // Copies the unscaled early pattern, not out, so an echo never repeats earlier
                // echoes.
                for (int i = start; i < n; ++i)
                    out[(size_t) channel][(size_t) i] += sideLevel * early[(size_t) channel][(size_t) (i - start)];
            }
        }
    }

    void finish (const Design& design, Channels& out)
    {
        const auto n = design.lengthSamples;
        const auto fadeLength = std::max (32, (int) (n * endFadeShare));

        for (auto& side : out)
        {
            // A fresh filter for each side, so the left side's state does not carry into the
            // right.
            auto dcBlock = Biquad::highPass (dcBlockHz, std::sqrt (0.5));
            for (auto& sample : side)
                sample = dcBlock.process (sample);

            for (int j = 0; j < fadeLength; ++j)
                side[(size_t) (n - fadeLength + j)] *= 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * (j + 1) / fadeLength));
        }

        // One peak across both sides, so scaling keeps their balance and the louder side ends at
        // -1 dBFS.
        double peak = 0.0;
        for (const auto& side : out)
            for (auto sample : side)
                peak = std::max (peak, std::abs (sample));

        for (auto& side : out)
            for (auto& sample : side)
                sample *= peakLevel / peak;
    }

    Channels synthesise (int type, const Design& design)
    {
        // Both sides start at zero, and the order matters: the early part is scaled against the
        // tail already present, and finish normalises the sum.
        Channels out { std::vector<double> ((size_t) design.lengthSamples), std::vector<double> ((size_t) design.lengthSamples) };
        addDiffuseTail (type, design, out);
        addEarlyPartAndEchoes (type, design, out);
        finish (design, out);
        return out;
    }

    bool writeFlac (const Channels& samples, const juce::File& file)
    {
        // JUCE's writer takes 32-bit integers and drops the low bits, so round to 16 bits here.
        std::vector<int> quantised[2];
        for (int channel = 0; channel < 2; ++channel)
        {
            quantised[channel].reserve (samples[(size_t) channel].size());
            for (auto sample : samples[(size_t) channel])
                quantised[channel].push_back (juce::jlimit (-32768, 32767, (int) std::lround (sample * 32767.0)) * 65536);
        }

        // JUCE's FileOutputStream appends to an existing file, so an old file is removed first.
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
            return false;

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), sampleRate, 2,
                                                                               ImpulseResponseDesigns::bitsPerSample, {}, 5));
        if (writer == nullptr)
            return false;

        // Released only once a writer exists; if creating one fails, the unique_ptr still deletes
        // the stream.
        stream.release(); // the writer owns it now
        // The writer reads channel pointers up to the null entry.
        const int* channels[] = { quantised[0].data(), quantised[1].data(), nullptr };
        return writer->write (channels, (int) quantised[0].size());
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: impulse_response_generator <output folder>\n";
        return 2;
    }

    // A relative folder name is taken from the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto& designs = ImpulseResponseDesigns::designs;
    // Each worker takes the next type with an atomic post-increment, so every type is built
    // exactly once across all threads.
    std::atomic<int> nextType { 1 };
    std::atomic<bool> failed { false };

    auto work = [&]
    {
        for (int type = nextType++; type <= (int) designs.size(); type = nextType++)
        {
            const auto file = folder.getChildFile (juce::String::formatted ("impulse_response_%02d.flac", type));
            if (! writeFlac (synthesise (type, designs[(size_t) type - 1]), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                failed = true;
            }
        }
    };

    // One to four threads; if hardware_concurrency reports 0, jlimit gives 1.
    const auto numWorkers = (int) juce::jlimit (1u, 4u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (int i = 1; i < numWorkers; ++i)
        workers.emplace_back (work);
    // The calling thread works as one of the workers while the others run.
    work();
    for (auto& worker : workers)
        worker.join();

    // A failed file does not stop the rest; the exit code reports it afterwards.
    return failed ? 1 : 0;
}
