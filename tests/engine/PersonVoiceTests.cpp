#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/BusyWorker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    using namespace ParameterIndex;
    using BufferMeasures::rms;
    using BufferMeasures::toneAmplitude;
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;

    struct Voices
    {
        ParameterHost host;
        std::vector<std::unique_ptr<PersonVoice>> voices;

        // Construction reads the parameters, so settings made before a voice is made are its start
        // state.
        PersonVoice& make (int person)
        {
            voices.push_back (makeVoice (host, person));
            return *voices.back();
        }

        // One untransposed voice, prepared and singing a sine for half a second.
        PersonVoice& singing (signals::Sine& sine, int blockSize)
        {
            host.set (0, transpos, 0.0f);
            auto& voice = make (0);
            prepare (kRate, blockSize);
            run (sine, blockSize, 0.5);
            return voice;
        }

        void prepare (double rate, int blockSize)
        {
            for (auto& v : voices)
            {
                v->prepareSampleRate (rate);
                v->prepareBlockSize (blockSize);
            }
        }

        // Runs every voice over the same input; returns each voice's two channels.
        std::vector<std::vector<std::vector<float>>> run (signals::Sine& source, int blockSize, double seconds)
        {
            juce::AudioBuffer<float> block (2, blockSize);
            std::vector<std::vector<std::vector<float>>> result (voices.size(), std::vector<std::vector<float>> (2));
            const auto blocks = (int) std::ceil (seconds * source.sampleRate / blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                source.fill (block);
                for (size_t v = 0; v < voices.size(); ++v)
                {
                    voices[v]->process (block);
                    for (int c = 0; c < 2; ++c)
                    {
                        const auto* out = voices[v]->getOutput().getReadPointer (c);
                        result[v][(size_t) c].insert (result[v][(size_t) c].end(), out, out + blockSize);
                    }
                }
            }

            return result;
        }
    };

    // Projection of a onto b: the gain that a carries relative to b.
    double gainRelativeTo (const std::vector<float>& a, const std::vector<float>& b, size_t from)
    {
        double ab = 0.0, bb = 0.0;
        for (auto i = from; i < a.size(); ++i)
        {
            ab += (double) a[i] * b[i];
            bb += (double) b[i] * b[i];
        }
        return ab / bb;
    }

    size_t firstNonZero (const std::vector<float>& y)
    {
        for (size_t i = 0; i < y.size(); ++i)
            if (y[i] != 0.0f)
                return i;
        return y.size();
    }

    // The largest step between neighbouring samples in y[from, to).
    float steepestStep (const std::vector<float>& y, size_t from, size_t to)
    {
        auto steepest = 0.0f;
        for (auto i = std::max<size_t> (from, 1); i < to; ++i)
            steepest = std::max (steepest, std::abs (y[i] - y[i - 1]));
        return steepest;
    }

    double semitonesToHz (double hz, float semitones) { return hz * std::pow (2.0, semitones / 12.0); }

    // The strongest the tone at hz gets in any 40 ms window of y from sample from on. A window
    // across the onset of another tone shows some of that tone at every frequency near it, so
    // from should lie past any fade-in.
    double loudestTone (const std::vector<float>& y, size_t from, double hz, double rate)
    {
        const auto window = (size_t) (0.04 * rate);
        auto loudest = 0.0;
        for (auto start = from; start + window <= y.size(); start += window / 8)
            loudest = std::max (loudest, toneAmplitude (y.data(), start, window, hz, rate));
        return loudest;
    }

    // The first sample of y from sample from on that reaches level.
    size_t firstAbove (const std::vector<float>& y, size_t from, float level)
    {
        auto i = from;
        while (i < y.size() && std::abs (y[i]) < level)
            ++i;
        return i;
    }

    // The longest run of samples of y from sample from on that stay below quiet.
    size_t longestQuiet (const std::vector<float>& y, size_t from, float quiet = 1.0e-3f)
    {
        size_t longest = 0, run = 0;
        for (auto i = from; i < y.size(); ++i)
        {
            run = std::abs (y[i]) < quiet ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        return longest;
    }

    // Block processing's handling of a voice after all voices ran a block, from what the block saw.
    void afterBlock (PersonVoice& voice)
    {
        const auto bypass = voice.getBlockBypass();

        if (! bypass.bypassed)
        {
            if (bypass.changePending && bypass.fadingOut)
                voice.reset();
        }
        else if (bypass.changePending)
        {
            voice.refreshBypassed();
        }
    }

}

TEST (PersonVoice, TransposesASineToTheExpectedPitch)
{
    struct PitchCase { double rate; float semitones; double expectedHz; };
    const PitchCase cases[] = {
        { 48000.0, 12.0f, 880.0 },
        { 48000.0, 7.0f, 659.26 },
        { 48000.0, -12.0f, 220.0 },
        { 22050.0, 7.0f, 659.26 },
        // Above the shifter's highest rate the voice still transposes.
        { 384000.0, 12.0f, 880.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.semitones << " semitones at " << c.rate << " Hz");
        Voices v;
        v.host.set (0, transpos, c.semitones);
        v.host.set (0, distance, 1.0f);
        auto& voice = v.make (0);
        v.prepare (c.rate, kBlock);

        signals::Sine sine { 440.0, c.rate };
        const auto out = v.run (sine, kBlock, 1.5);
        const auto order = c.rate > 100000.0 ? 17 : 15;
        EXPECT_NEAR (signals::peakFrequency (out[0][0], c.rate, order), c.expectedHz, c.expectedHz * 0.004);
        EXPECT_TRUE (voice.getOutput().getNumSamples() == kBlock);
    }
}

TEST (PersonVoice, ShiftedStreamIsContinuousAfterItFirstFills)
{
    // The shifter delivers whole sequences, so some blocks get fewer of its frames than they
    // need. The voice must neither leak its unshifted input nor leave gaps: silence at the
    // start, then the shifted tone without a single dropout.
    struct StreamCase { double rate; int blockSize; float semitones; };
    const StreamCase cases[] = {
        { 44100.0, 512, 0.0f }, { 48000.0, 64, 7.0f }, { 96000.0, 1024, -12.0f },
        { 22050.0, 100, 12.0f }, { 192000.0, 480, -5.0f }, { 384000.0, 512, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", " << c.semitones << " semitones");
        Voices v;
        v.host.set (0, transpos, c.semitones);
        v.host.set (0, distance, 1.0f);
        v.make (0);
        v.prepare (c.rate, c.blockSize);

        signals::Sine sine { 440.0, c.rate };
        const auto out = v.run (sine, c.blockSize, 2.0);
        const auto& left = out[0][0];

        const auto start = firstNonZero (left);
        EXPECT_GE (start, (size_t) PersonVoice::shifterPrimeFrames (c.rate) - 2);
        EXPECT_LT (start, (size_t) (0.1 * c.rate));

        size_t longestZeroRun = 0, run = 0;
        for (auto i = start; i < left.size(); ++i)
        {
            run = left[i] == 0.0f ? run + 1 : 0;
            longestZeroRun = std::max (longestZeroRun, run);
        }
        EXPECT_LE (longestZeroRun, 1u);
    }
}

TEST (PersonVoice, PanLawGainsAtTheEdges)
{
    struct PanCase { float pan, distance, left, right; };
    const PanCase cases[] = {
        { 1.0f, 1.0f, -1.02f, 1.0f }, // the far side inverts its polarity
        { 0.0f, 0.3f, 1.0f, 1.0f },
        { -1.0f, 0.0f, 1.0f, 0.1f },
        { 1.0f, 0.0f, 0.1f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pan " << c.pan << ", distance " << c.distance);
        Voices v;
        for (int person : { 0, 1 })
        {
            v.host.set (person, transpos, 3.0f);
            v.host.set (person, distance, c.distance);
            v.host.set (person, pan, person == 0 ? c.pan : 0.0f);
            v.make (person);
        }
        v.prepare (kRate, kBlock);

        // Person 1 stands in the middle at the same distance; only the pan differs.
        signals::Sine sine { 300.0, kRate };
        const auto out = v.run (sine, kBlock, 0.5);
        const auto from = out[0][0].size() - 8192;
        EXPECT_NEAR (gainRelativeTo (out[0][0], out[1][0], from), c.left, 1.0e-4);
        EXPECT_NEAR (gainRelativeTo (out[0][1], out[1][1], from), c.right, 1.0e-4);
    }
}

TEST (PersonVoice, DistanceAttenuatesAndDulls)
{
    // Against a person at Distance 1 (0 dB, 20 kHz), measured on a low tone that the low-pass
    // leaves alone and on a 3500 Hz tone where it bites.
    struct DistanceCase { float distance; double toneHz; double cutoffHz; double attenuationDb; };
    const DistanceCase cases[] = {
        { 0.0f, 100.0, 3500.0, -15.0 },
        { 0.5f, 100.0, 8000.0, -7.5 },
        { 0.0f, 3500.0, 3500.0, -15.0 },
        { 0.5f, 3500.0, 8000.0, -7.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "distance " << c.distance << " at " << c.toneHz << " Hz");
        Voices v;
        for (int person : { 0, 1 })
        {
            v.host.set (person, transpos, 0.0f);
            v.host.set (person, distance, person == 0 ? c.distance : 1.0f);
            v.make (person);
        }
        v.prepare (kRate, kBlock);

        signals::Sine sine { c.toneHz, kRate };
        const auto out = v.run (sine, kBlock, 1.0);
        const auto from = out[0][0].size() - 16384;

        const auto response = [&] (double cutoff)
        {
            return juce::dsp::IIR::Coefficients<float>::makeLowPass (kRate, (float) cutoff, 0.3f)->getMagnitudeForFrequency (c.toneHz, kRate);
        };
        const auto expectedDb = c.attenuationDb + signals::decibels (response (c.cutoffHz) / response (20000.0));
        const auto measuredDb =
            signals::decibels (rms (out[0][0].data(), from, out[0][0].size()) / rms (out[1][0].data(), from, out[1][0].size()));
        EXPECT_NEAR (measuredDb, expectedDb, 0.15);
    }
}

TEST (PersonVoice, CutoffFollowsTheDistanceTable)
{
    struct CutoffCase { float x; float hz; };
    const CutoffCase cases[] = { { -0.5f, 20000.0f }, { 0.0f, 20000.0f }, { 0.1066f, 16500.0f }, { 0.5f, 8000.0f },
                                 { 0.65f, 6500.0f }, { 0.8f, 5000.0f }, { 1.0f, 3500.0f }, { 2.02f, 3500.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (PersonVoice::cutoffForDistance (c.x), c.hz, 0.05f) << "x = " << c.x;
}

TEST (PersonVoice, LoudnessChangeGlidesOverATenthOfASecond)
{
    Voices v;
    for (int person : { 0, 1 })
    {
        v.host.set (person, transpos, 0.0f);
        v.make (person);
    }
    v.prepare (kRate, kBlock);

    signals::Sine sine { 200.0, kRate };
    v.run (sine, kBlock, 0.3);

    v.host.set (0, loudness, -12.0f);
    const auto out = v.run (sine, kBlock, 0.3);

    // Person 1 is the unchanged reference; compare block levels.
    auto levelDb = [&] (size_t block)
    {
        const auto from = block * kBlock, to = from + kBlock;
        return signals::decibels (rms (out[0][0].data(), from, to) / rms (out[1][0].data(), from, to));
    };

    // The glide starts from the old level, the first block takes one step of 4800.
    EXPECT_NEAR (levelDb (0), 0.0, 0.01);
    EXPECT_GT (levelDb (4), -9.0);
    EXPECT_LT (levelDb (4), -3.0);
    EXPECT_NEAR (levelDb (20), -12.0, 0.02);
}

TEST (PersonVoice, BypassFadesOutThenInAcrossBlocks)
{
    // Long enough for the shifter to have run dry, and so short that it still held the tone
    // from before the bypass when the voice comes back.
    struct BypassCase { int blockSize; double bypassedSeconds; };
    const BypassCase cases[] = { { 512, 0.25 }, { 128, 0.25 }, { 512, 0.0 }, { 512, 0.02 }, { 128, 0.01 } };

    for (const auto& c : cases)
    {
        const auto blockSize = c.blockSize;
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSize << ", bypassed for " << c.bypassedSeconds << " s");
        Voices v;
        signals::Sine before { 300.0, kRate };
        auto& voice = v.singing (before, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);

        // Fading out: the voice still sounds, its last min(256, n) samples ramp to silence.
        v.host.set (0, bypass, 1.0f);
        EXPECT_TRUE (voice.isBypassChangePending());
        EXPECT_TRUE (voice.getBypassTarget());
        before.fill (block);
        voice.process (block);
        const auto& out = voice.getOutput();
        const auto fade = std::min (256, blockSize);
        EXPECT_LT (std::abs (out.getSample (0, blockSize - 1)), 0.5f / (float) fade + 1.0e-6f);
        EXPECT_GT (out.getMagnitude (0, 0, blockSize - fade + 8), 0.1f);
        EXPECT_FALSE (voice.isBypassChangePending());
        afterBlock (voice);
        EXPECT_TRUE (voice.isBypassed());

        // Bypassed: block processing leaves the voice out.
        v.run (before, blockSize, c.bypassedSeconds);
        EXPECT_TRUE (voice.isBypassed());
        EXPECT_FALSE (voice.isBypassChangePending());

        // Leaving the bypass costs one more block out of the sum, then the voice fades back in,
        // now on another tone.
        signals::Sine after { 600.0, kRate };
        v.host.set (0, bypass, 0.0f);
        EXPECT_TRUE (voice.isBypassChangePending());
        EXPECT_FALSE (voice.getBypassTarget());
        after.fill (block);
        voice.process (block);
        afterBlock (voice);
        EXPECT_FALSE (voice.isBypassed());

        const auto back = v.run (after, blockSize, 0.5);
        EXPECT_EQ (back[0][0][0], 0.0f);
        EXPECT_FALSE (voice.isBypassChangePending());

        // Without a click: no step bigger than the settled tone's steepest.
        const auto& y = back[0][0];
        const auto half = y.size() / 2;
        const auto settledSteepest = steepestStep (y, half, y.size());
        EXPECT_GT (settledSteepest, 0.0f);
        EXPECT_LE (steepestStep (y, 0, half), settledSteepest * 1.1f);

        // And nothing of the tone from before the bypass.
        const auto window = (size_t) (0.04 * kRate);
        const auto newAmplitude = toneAmplitude (y.data(), y.size() - window, window, after.frequency, kRate);
        auto oldAmplitude = 0.0;
        for (size_t from = 0; from + window <= y.size(); from += window / 8)
            oldAmplitude = std::max (oldAmplitude, toneAmplitude (y.data(), from, window, before.frequency, kRate));
        EXPECT_LT (oldAmplitude, 0.02 * newAmplitude);
    }
}

TEST (PersonVoice, BypassToggledWithinOneBlockFadesOutOnceAndStaysActive)
{
    Voices v;
    v.host.set (0, transpos, 0.0f);
    auto& voice = v.make (0);
    v.prepare (kRate, kBlock);

    signals::Sine sine { 300.0, kRate };
    v.run (sine, kBlock, 0.5);

    v.host.set (0, bypass, 1.0f);
    v.host.set (0, bypass, 0.0f); // ignored: not bypassed yet

    juce::AudioBuffer<float> block (2, kBlock);
    sine.fill (block);
    voice.process (block);
    EXPECT_LT (std::abs (voice.getOutput().getSample (0, kBlock - 1)), 0.01f);
    afterBlock (voice);
    EXPECT_FALSE (voice.isBypassed());
    EXPECT_FALSE (voice.getBypassTarget());

    // The delay lines were cleared, the voice carries on without another fade.
    sine.fill (block);
    voice.process (block);
    EXPECT_FALSE (voice.isBypassChangePending());
    EXPECT_GT (voice.getOutput().getMagnitude (0, 0, kBlock), 0.1f);
}

TEST (PersonVoice, TranspositionChangeFadesOutFallsSilentAndFadesIn)
{
    Voices v;
    v.host.set (0, transpos, 0.0f);
    v.host.set (0, distance, 1.0f);
    v.make (0);
    v.prepare (kRate, kBlock);

    signals::Sine sine { 440.0, kRate };
    v.run (sine, kBlock, 0.5);

    v.host.set (0, transpos, 7.0f);
    const auto out = v.run (sine, kBlock, 1.5);
    const auto& y = out[0][0];
    auto blockPeak = [&] (size_t b, size_t from = 0, size_t to = kBlock)
    {
        auto peak = 0.0f;
        for (auto i = b * kBlock + from; i < b * kBlock + to; ++i)
            peak = std::max (peak, std::abs (y[i]));
        return peak;
    };


    // The change block fades the old pitch out.
    EXPECT_GT (blockPeak (0, 0, 64), 0.1f);
    EXPECT_LT (blockPeak (0, kBlock - 16, kBlock), blockPeak (0, 0, 64) * 0.04f);

    // Then silence, but for the start delay's echo of the faded end: while the countdown runs
    // past 1000 samples, and then while the shifter's head start of silence plays out.
    constexpr auto quiet = 1.0e-3f;
    size_t silent = 0;
    while (blockPeak (1 + silent) < quiet)
        ++silent;
    EXPECT_GE (silent, 1u);
    EXPECT_LE (silent * kBlock, (size_t) PersonVoice::shifterPrimeFrames (kRate) + 1000 + kBlock);

    // The new pitch rises from nothing and sounds in full a block later.
    const auto rise = 1 + silent;
    EXPECT_LT (std::abs (y[rise * kBlock]), quiet);
    EXPECT_GT (blockPeak (rise + 1), 0.1f);

    // Half a second on, the new pitch.
    EXPECT_NEAR (signals::peakFrequency (y, kRate), 659.26, 2.5);
    EXPECT_GT (rms (y.data(), y.size() - 8192, y.size()), 0.1);
}

TEST (PersonVoice, TranspositionChangeBringsNothingOfTheOldPitchBack)
{
    // Once the change block has faded the old pitch out, nothing the shifter or its frame
    // store still held may follow: silence, then only the new pitch, without a click.
    struct ChangeCase { double rate; int blockSize; float from, to; };
    const ChangeCase cases[] = {
        { 48000.0, 512, 0.0f, 7.0f },
        { 44100.0, 256, 12.0f, 0.0f },
        { 48000.0, 2048, -5.0f, 5.0f },
        { 96000.0, 128, 3.0f, -9.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", " << c.from << " to " << c.to << " semitones");
        Voices v;
        v.host.set (0, transpos, c.from);
        v.host.set (0, distance, 1.0f);
        v.make (0);
        v.prepare (c.rate, c.blockSize);

        signals::Sine sine { 440.0, c.rate };
        v.run (sine, c.blockSize, 0.5);

        v.host.set (0, transpos, c.to);
        const auto out = v.run (sine, c.blockSize, 1.0);
        const auto& y = out[0][0];
        const auto n = (size_t) c.blockSize;

        // The fade-out is followed by at least a block of silence.
        size_t longestQuiet = 0, quiet = 0;
        for (auto i = n; i < y.size(); ++i)
        {
            quiet = std::abs (y[i]) < 1.0e-4f ? quiet + 1 : 0;
            longestQuiet = std::max (longestQuiet, quiet);
        }
        EXPECT_GE (longestQuiet, n);

        const auto oldHz = 440.0 * std::pow (2.0, c.from / 12.0);
        const auto newHz = 440.0 * std::pow (2.0, c.to / 12.0);
        const auto settled = y.size() - 8192;
        const auto newAmplitude = toneAmplitude (y.data(), settled, 8192, newHz, c.rate);
        ASSERT_GT (newAmplitude, 0.1);

        const auto window = (size_t) (0.04 * c.rate);
        auto oldAmplitude = 0.0;
        for (auto from = n; from + window <= y.size(); from += window / 8)
            oldAmplitude = std::max (oldAmplitude, toneAmplitude (y.data(), from, window, oldHz, c.rate));
        EXPECT_LT (oldAmplitude, 0.02 * newAmplitude);

        EXPECT_LE (steepestStep (y, n, settled), steepestStep (y, settled, y.size()) * 1.1f);
    }
}

TEST (PersonVoice, OutputStaysFiniteAtEveryRateAndDistance)
{
    // Every stage active: LFO-modulated delay, transposition, start delay, distance, pan, level.
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        for (float dist : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, distance " << dist);
            Voices v;
            v.host.set (0, transpos, -5.0f);
            v.host.set (0, distance, dist);
            v.host.set (0, startDelay, 40.0f);
            v.host.set (0, pitchRate, 12.0f);
            v.host.set (0, precision, 100.0f);
            v.host.set (0, detune, 80.0f);
            v.host.set (0, pan, 0.6f);
            v.host.set (0, loudness, 6.0f);
            v.make (0);
            v.prepare (rate, kBlock);

            signals::Sine sine { 9000.0, rate, 0.9f };
            const auto out = v.run (sine, kBlock, 0.4);

            auto finite = true;
            auto peak = 0.0f;
            for (const auto& channel : out[0])
                for (auto s : channel)
                {
                    finite = finite && std::isfinite (s);
                    peak = std::max (peak, std::abs (s));
                }

            EXPECT_TRUE (finite);
            EXPECT_GT (peak, 0.0f);
            EXPECT_LT (peak, 8.0f);
        }
    }
}

TEST (PersonVoice, LfoFollowsPrecisionAndTheHostTransport)
{
    // At 48 kHz and 120 bpm a bar is 96000 samples. Free-running, one LFO cycle lasts two bars
    // times the rate factor; while playing it lasts one bar times the factor.
    struct LfoCase { float precision; bool playing; double cycleSeconds; };
    const LfoCase cases[] = {
        { 100.0f, false, 1.0 }, // step 13, factor 0.25
        { 0.0f + 100.0f / 13.0f, false, 4.0 }, // step 1, factor 1
        { 100.0f, true, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "precision " << c.precision << (c.playing ? ", playing" : ", stopped"));
        Voices v;
        v.host.set (0, precision, c.precision);
        v.host.set (0, detune, 50.0f);
        auto& voice = v.make (0);
        v.prepare (kRate, kBlock);

        HostPosition position;
        position.isPlaying = c.playing;
        // Something to sing: a voice that hears only silence stays where it started, LFO and all.
        juce::AudioBuffer<float> block (2, kBlock);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.01f, kBlock);

        std::vector<float> targets;
        for (int b = 0; b < (int) (9.0 * kRate / kBlock); ++b)
        {
            position.timeInSamples = (juce::int64) b * kBlock;
            voice.setHostPosition (position);
            voice.process (block);
            targets.push_back (voice.getModulationTargetMs());
        }

        // 30 ms range x Detune 0.5: the target swings between 0 and 15 ms.
        EXPECT_NEAR (*std::max_element (targets.begin(), targets.end()), 15.0f, 0.1f);
        EXPECT_NEAR (*std::min_element (targets.begin(), targets.end()), 0.0f, 0.1f);

        // Upward crossings of the middle, one per cycle.
        std::vector<size_t> crossings;
        for (size_t i = 1; i < targets.size(); ++i)
            if (targets[i - 1] < 7.5f && targets[i] >= 7.5f)
                crossings.push_back (i);
        ASSERT_GE (crossings.size(), 2u);
        const auto cycleBlocks = (double) (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
        EXPECT_NEAR (cycleBlocks * kBlock / kRate, c.cycleSeconds, 0.02);
    }
}

TEST (PersonVoice, LfoStaysExactAtAnyHostTime)
{
    // Playing at step 13 the LFO repeats every 24000 samples of host time, so a session that
    // has run for years must give the same modulation as its first seconds.
    Voices v;
    v.host.set (0, precision, 100.0f);
    v.host.set (0, detune, 100.0f);
    auto& early = v.make (0);
    auto& late = v.make (1);
    v.host.set (1, precision, 100.0f);
    v.host.set (1, detune, 100.0f);
    v.prepare (kRate, kBlock);

    constexpr juce::int64 lateStart = (juce::int64) 24000 * 100000000; // about 1.6 years at 48 kHz
    juce::AudioBuffer<float> block (2, kBlock);
    block.clear();

    for (int b = 0; b < 200; ++b)
    {
        HostPosition position;
        position.isPlaying = true;
        position.timeInSamples = 1000 + (juce::int64) b * kBlock;
        early.setHostPosition (position);
        position.timeInSamples += lateStart;
        late.setHostPosition (position);

        early.process (block);
        late.process (block);
        ASSERT_FLOAT_EQ (early.getModulationTargetMs(), late.getModulationTargetMs()) << "block " << b;
    }
}

TEST (PersonVoice, ChangesBackAndForthEachLandOnTheirOwnPitchWithNothingOfAnEarlierOne)
{
    // A change takes the shifter already set to its transposition and gives back the one it
    // replaces, which waits, still holding the old pitch, for a change back. Back and forth,
    // through unison and the extremes, every change must sing its own pitch and nothing of what
    // any shifter held before.
    struct ChangesCase { double rate; int blockSize; float start; std::vector<float> changes; };
    const ChangesCase cases[] = {
        { 48000.0, 512, 0.0f, { 7.0f, 0.0f, 7.0f, -12.0f, 0.0f, 12.0f, -12.0f } },
        { 44100.0, 128, 5.0f, { 0.0f, 5.0f, 0.0f, 5.0f } },
        { 96000.0, 1024, -12.0f, { 12.0f, -12.0f, 12.0f } },
    };

    for (const auto& c : cases)
    {
        Voices v;
        v.host.set (0, transpos, c.start);
        v.host.set (0, distance, 1.0f);
        v.make (0);
        v.prepare (c.rate, c.blockSize);

        signals::Sine sine { 440.0, c.rate };
        v.run (sine, c.blockSize, 0.4);
        std::vector<float> earlier { c.start };

        for (const auto semitones : c.changes)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", change " << earlier.size() << " to " << semitones);
            v.host.set (0, transpos, semitones);
            const auto y = v.run (sine, c.blockSize, 0.6)[0][0];

            const auto expectedHz = semitonesToHz (440.0, semitones);
            const auto settled = y.size() - 8192;
            const auto amplitude = toneAmplitude (y.data(), settled, 8192, expectedHz, c.rate);
            EXPECT_GT (amplitude, 0.1);
            EXPECT_NEAR (signals::peakFrequency (y, c.rate, c.rate > 50000.0 ? 15 : 14), expectedHz, 3.0);

            // Silence after the fade-out, then nothing of an earlier pitch once the new one has
            // faded in.
            const auto rise = firstAbove (y, (size_t) c.blockSize + 16, 1.0e-3f);
            EXPECT_GE (rise, (size_t) (2 * c.blockSize));
            for (const auto old : earlier)
            {
                if (old != semitones)
                {
                    EXPECT_LT (loudestTone (y, rise + (size_t) c.blockSize, semitonesToHz (440.0, old), c.rate), 0.02 * amplitude) << "the pitch of " << old;
                }
            }

            earlier.push_back (semitones);
        }
    }
}

TEST (PersonVoice, AChangeBackToAShifterUsedBeforeSoundsAsOneToANeverUsedOne)
{
    // A shifter given back at a change still holds what it was given; taken again, it must start
    // as empty as one never used. Two voices sing the same input and go A, B, A, B and A, C, A, B:
    // from the second A on, only which B-shifter the last change takes differs.
    struct BackCase { float a, b, c; };
    const BackCase cases[] = { { 5.0f, 0.0f, -7.0f }, { 0.0f, 12.0f, 3.0f }, { -12.0f, 12.0f, -1.0f } };
    constexpr int blockSize = 256;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << ", " << c.b << ", " << c.c);
        Voices v;
        for (int person : { 0, 1 })
        {
            v.host.set (person, transpos, c.a);
            v.host.set (person, distance, 1.0f);
            v.make (person);
        }
        v.prepare (kRate, blockSize);

        signals::Sine sine { 440.0, kRate };
        v.run (sine, blockSize, 0.3);
        const float changes[2][3] = { { c.b, c.a, c.b }, { c.c, c.a, c.b } };

        for (int change = 0; change < 3; ++change)
        {
            for (int person : { 0, 1 })
                v.host.set (person, transpos, changes[person][change]);
            const auto out = v.run (sine, blockSize, 0.3);

            // The first change differs. Past the second's fade-out the two are the same, to the
            // sample, once the distance filter's ringing of the different ends has died away.
            if (change > 0)
            {
                const auto from = (std::ptrdiff_t) (0.02 * kRate);
                for (int channel : { 0, 1 })
                {
                    const auto& a = out[0][(size_t) channel];
                    const auto& b = out[1][(size_t) channel];
                    EXPECT_TRUE (std::equal (a.begin() + from, a.end(), b.begin() + from)) << "change " << change << ", channel " << channel;
                }
            }
        }
    }
}

TEST (PersonVoice, APreparedAgainVoiceChangesExactlyAsOneThatNeverChanged)
{
    // Preparation at the rate the voice already runs at keeps its shifters, the ones earlier
    // changes used among them. Emptied, each must start as a never used one does: one voice runs
    // through changes, another sings the same input at the transposition the first ends on; both
    // prepared again, through the same changes they play the same samples.
    struct AgainCase { double rate; int blockSize; float start; std::vector<float> before, after; };
    const AgainCase cases[] = {
        { 48000.0, 512, 5.0f, { 7.0f, 0.0f, -12.0f, 0.0f }, { 7.0f, -12.0f, 0.0f, 12.0f } },
        { 96000.0, 128, 0.0f, { 12.0f, 0.0f, -3.0f, 5.0f }, { 12.0f, 0.0f, 5.0f, -3.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        Voices v;
        for (int person : { 0, 1 })
        {
            v.host.set (person, transpos, person == 0 ? c.start : c.before.back());
            v.host.set (person, distance, 1.0f);
            v.make (person);
        }
        v.prepare (c.rate, c.blockSize);

        signals::Sine sine { 440.0, c.rate };
        for (const auto semitones : c.before)
        {
            v.host.set (0, transpos, semitones);
            v.run (sine, c.blockSize, 0.3);
        }

        v.prepare (c.rate, c.blockSize);

        for (const auto semitones : c.after)
        {
            for (int person : { 0, 1 })
                v.host.set (person, transpos, semitones);
            const auto out = v.run (sine, c.blockSize, 0.3);
            EXPECT_EQ (out[0][0], out[1][0]) << "after the change to " << semitones;
            EXPECT_EQ (out[0][1], out[1][1]) << "after the change to " << semitones;
        }
    }
}

TEST (PersonVoice, PreparationStartsTheVoiceAtTheTranspositionItIsAskedFor)
{
    // A host restores a session, then prepares: the voice starts at the restored transposition
    // with no change to fade in, as a voice made with it does. So does a voice prepared again while
    // a change runs: nothing of the change is left.
    struct StartCase { float made, asked; bool whileChanging; };
    const StartCase cases[] = { { 0.0f, 7.0f, false }, { -12.0f, 12.0f, false }, { 5.0f, 0.0f, false },
                                { 0.0f, 7.0f, true }, { 12.0f, -12.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "made at " << c.made << ", asked for " << c.asked << (c.whileChanging ? " while changing" : " before preparation"));
        Voices v;
        for (int person : { 0, 1 })
        {
            v.host.set (person, transpos, person == 0 ? c.made : c.asked);
            v.host.set (person, distance, 1.0f);
            v.make (person);
        }

        signals::Sine sine { 440.0, kRate };
        if (c.whileChanging)
        {
            v.prepare (kRate, kBlock);
            v.run (sine, kBlock, 0.3);
            v.host.set (0, transpos, c.asked);
            v.run (sine, kBlock, 2.0 * kBlock / kRate);
        }
        else
        {
            v.host.set (0, transpos, c.asked);
        }

        v.prepare (kRate, kBlock);
        const auto out = v.run (sine, kBlock, 0.4);
        EXPECT_EQ (out[0][0], out[1][0]);
        EXPECT_EQ (out[0][1], out[1][1]);
    }
}

TEST (PersonVoice, PitchRateSeedsTheModulatedDelay)
{
    // With Precision 0 the LFO asks for no delay, but a voice starts at its Pitch Rate and glides
    // down from there: a click at the start comes out later than from a voice at 0 ms. The glide
    // (20 ms in 100 ms) begins with the click, so the delay shrinks while the click waits in it:
    // it comes out where t = 20 ms - t / 5, at 20 ms / 1.2.
    Voices v;
    for (int person : { 0, 1 })
    {
        v.host.set (person, transpos, 0.0f);
        v.host.set (person, distance, 1.0f);
        v.host.set (person, pitchRate, person == 0 ? 0.0f : 20.0f);
        v.make (person);
    }
    v.prepare (kRate, kBlock);

    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> block (2, kBlock);
    for (int b = 0; b < 20; ++b)
    {
        block.clear();
        if (b == 0)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, 10, 1.0f);
        for (size_t person = 0; person < 2; ++person)
        {
            v.voices[person]->process (block);
            const auto* y = v.voices[person]->getOutput().getReadPointer (0);
            out[person].insert (out[person].end(), y, y + kBlock);
        }
    }

    const auto arrival = [] (const std::vector<float>& y)
    {
        const auto peak = std::max_element (y.begin(), y.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        return (double) (peak - y.begin());
    };
    EXPECT_NEAR (arrival (out[1]) - arrival (out[0]), 0.02 / 1.2 * kRate, 0.002 * kRate);
}

TEST (PersonVoice, ABypassAskedForWhileABlockRunsWaitsForTheNextBlocksFade)
{
    // The bypass arrives after the voice has run its block but before block processing has added
    // it: that block was played at full level, so the switch must wait for the next block's fade
    // and not cut the voice off, nor be lost.
    struct LateCase { const char* what; bool fromFadeIn; };
    const LateCase cases[] = { { "while sounding", false }, { "while fading in", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Voices v;
        signals::Sine sine { 300.0, kRate };
        auto& voice = v.singing (sine, kBlock);
        juce::AudioBuffer<float> block (2, kBlock);

        if (c.fromFadeIn)
        {
            v.host.set (0, bypass, 1.0f);
            for (int b = 0; b < 10; ++b)
            {
                sine.fill (block);
                voice.process (block);
                afterBlock (voice);
            }
            v.host.set (0, bypass, 0.0f);
            sine.fill (block);
            voice.process (block); // waiting to fade in
            afterBlock (voice);
        }

        sine.fill (block);
        voice.process (block);
        v.host.set (0, bypass, 1.0f); // arrives now
        afterBlock (voice);
        EXPECT_FALSE (voice.isBypassed()) << "switched without a fade";

        sine.fill (block);
        voice.process (block);
        const auto& out = voice.getOutput();
        if (! c.fromFadeIn) // coming back, the shifter is still filling
        {
            EXPECT_GT (out.getMagnitude (0, 0, 128), 0.1f);
        }
        EXPECT_LT (std::abs (out.getSample (0, kBlock - 1)), 0.01f);
        afterBlock (voice);
        EXPECT_TRUE (voice.isBypassed()) << "the switch was lost";
    }
}

TEST (PersonVoice, AChangeWithinAnothersSilenceStartsItAgainAndSingsTheLastAskedFor)
{
    // The second change comes while the first one's silence runs: the countdown starts afresh and
    // the voice then sings the second transposition, also where that is the one it had before,
    // with nothing of the first.
    struct TwiceCase { float start, first, second; };
    const TwiceCase cases[] = { { 0.0f, 7.0f, -5.0f }, { 0.0f, 7.0f, 0.0f }, { 5.0f, 0.0f, 5.0f }, { -12.0f, 12.0f, -12.0f } };
    constexpr int blockSize = 256;
    // The first change block, two silent blocks, then the second change block.
    constexpr int blocksBetween = 3;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " to " << c.first << " to " << c.second);
        Voices v;
        v.host.set (0, transpos, c.start);
        v.host.set (0, distance, 1.0f);
        v.make (0);
        v.prepare (kRate, blockSize);

        signals::Sine sine { 440.0, kRate };
        v.run (sine, blockSize, 0.4);

        v.host.set (0, transpos, c.first);
        auto y = v.run (sine, blockSize, blocksBetween * blockSize / kRate)[0][0];
        v.host.set (0, transpos, c.second);
        const auto rest = v.run (sine, blockSize, 0.6)[0][0];
        y.insert (y.end(), rest.begin(), rest.end());

        // Silent from the end of the first change block (but for the distance filter's ringing
        // of the faded end) until the second's countdown has run past 1000 samples.
        const auto secondChangeEnd = (size_t) ((blocksBetween + 1) * blockSize);
        auto loudest = 0.0f;
        for (auto i = (size_t) blockSize + 16; i < secondChangeEnd + 1000; ++i)
            loudest = std::max (loudest, std::abs (y[i]));
        EXPECT_LT (loudest, 1.0e-3f);
        const auto rise = firstAbove (y, secondChangeEnd + 1000, 1.0e-3f);

        const auto expectedHz = semitonesToHz (440.0, c.second);
        const auto amplitude = toneAmplitude (y.data(), y.size() - 8192, 8192, expectedHz, kRate);
        EXPECT_GT (amplitude, 0.1);
        EXPECT_NEAR (signals::peakFrequency (y, kRate, 14), expectedHz, 3.0);
        EXPECT_LT (loudestTone (y, rise + blockSize, semitonesToHz (440.0, c.first), kRate), 0.02 * amplitude);
        if (c.start != c.second)
        {
            EXPECT_LT (loudestTone (y, rise + blockSize, semitonesToHz (440.0, c.start), kRate), 0.02 * amplitude);
        }
    }
}

TEST (PersonVoice, AChangeNeverWaitsForTheBackgroundWorker)
{
    // The process's background worker is kept busy, as while another instance builds its longest
    // room: the change is heard as its sequence all the same, the new pitch singing once the
    // countdown has run past 1000 samples and the shifter's head start has played out.
    struct BusyCase { double rate; float from, to; };
    const BusyCase cases[] = { { 48000.0, 0.0f, 7.0f }, { 192000.0, 12.0f, -12.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.from << " to " << c.to);
        Voices v;
        v.host.set (0, transpos, c.from);
        v.host.set (0, distance, 1.0f);
        v.make (0);
        v.prepare (c.rate, kBlock);
        signals::Sine sine { 440.0, c.rate };
        v.run (sine, kBlock, 0.3);

        BusyWorker busy;
        v.host.set (0, transpos, c.to);
        const auto y = v.run (sine, kBlock, 0.6)[0][0];
        busy.letGo();

        const auto silence = longestQuiet (y, (size_t) kBlock);
        EXPECT_GE (silence, 1000u);
        EXPECT_LE (silence, (size_t) (PersonVoice::shifterPrimeFrames (c.rate) + 1000 + kBlock));
        EXPECT_NEAR (signals::peakFrequency (y, c.rate, c.rate > 50000.0 ? 16 : 14), semitonesToHz (440.0, c.to), 3.0);
    }
}
