#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/PluginArtefacts.h"
#include "tools/offline_host/OfflineRenderer.h"
#include "tools/vst2host/Vst2Plugin.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/Signals.h"

#include <cmath>

// Audio through the built VST3 and VST2 the way a DAW sends it: parameters set by name, then
// properties of what comes out measured.
using BufferMeasures::allFinite;
using BufferMeasures::rms;

namespace
{
    using Setting = OfflineHostOptions::ParameterSetting;
    using Settings = std::vector<Setting>;

    constexpr double kRate = 48000.0;
    constexpr int kMaximumBlock = 512;
    // A host that changes its block length from one call to the next, with a short last block.
    constexpr int kVaryingBlocks[] = { 512, 17, 1, 300, 512, 64, 511, 128, 0, 333 };

    using PluginArtefacts::bothFormats;
    using PluginArtefacts::FormatCase;

    Setting normalised (const juce::String& name, double value) { return { name, juce::String (value, 9), false }; }

    juce::String pitchRateName (int person) { return person == 1 ? "Pitch Rate" : "Pitch Rate " + juce::String (person - 1); }
    juce::String panName (int person)       { return person == 3 ? "Pan3" : "Pan " + juce::String (person); }

    // The gains run from +12 dB at 0 to -60 dB at 1.
    constexpr double kZeroDb = 1.0 / 6.0;

    // Every setting a test relies on, since a new instance starts on the first favourite: the
    // seven persons in the middle, near, at 0 dB, unmodulated and transposed by `semitones`.
    Settings wetPath (int semitones, int reverbType, double dryWet = 1.0)
    {
        Settings settings;
        for (int p = 1; p <= 7; ++p)
        {
            const auto n = " " + juce::String (p);
            settings.push_back (normalised ("Start Delay" + n, 0.0));
            settings.push_back (normalised (pitchRateName (p), 0.0));
            settings.push_back (normalised ("Precision" + n, 0.0));
            settings.push_back (normalised ("Detune" + n, 0.0));
            settings.push_back (normalised (panName (p), 0.5));
            settings.push_back (normalised ("Distance" + n, 1.0));
            settings.push_back (normalised ("Transpos" + n, (semitones + 12) / 24.0));
            settings.push_back (normalised ("Loudness" + n, 0.5));
            settings.push_back (normalised ("Bypass" + n, 0.0));
        }

        for (const auto& global : { normalised ("DryWet Bypass", 0.0), normalised ("DryWet", dryWet),
                                    normalised ("Input Gain", kZeroDb), normalised ("Output Gain", kZeroDb),
                                    normalised ("Midi", 0.0), normalised ("Hightpass", 0.0),
                                    normalised ("Reverb Type", reverbType / 34.0), normalised ("Reverb Ambient", 0.5),
                                    normalised ("Reverb Length", 1.0), normalised ("Reverb Decay", 0.0) })
            settings.push_back (global);

        return settings;
    }

    juce::AudioBuffer<float> noise (int numSamples, int seed)
    {
        return signals::noise (2, numSamples, seed);
    }

    juce::AudioBuffer<float> sine (double frequency, int numSamples, int channels = 2)
    {
        return signals::sine (frequency, kRate, numSamples, 0.25f, channels);
    }

    // The amplitude of one frequency in channel 0 over [from, to).
    double amplitudeAt (const juce::AudioBuffer<float>& buffer, double frequency, int from, int to)
    {
        return BufferMeasures::toneAmplitude (buffer.getReadPointer (0), (size_t) from, (size_t) (to - from), frequency, kRate);
    }

    ::testing::AssertionResult bitIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
    {
        for (int c = 0; c < expected.getNumChannels(); ++c)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                if (actual.getSample (c, i) != expected.getSample (c, i))
                    return ::testing::AssertionFailure() << "channel " << c << " differs first at sample " << i;
        return ::testing::AssertionSuccess();
    }

    // One loaded, prepared and set-up plug-in in the offline host.
    struct Session
    {
        std::unique_ptr<HostedPlugin> plugin;
        std::unique_ptr<OfflineRenderer> renderer;

        static std::unique_ptr<Session> open (const FormatCase& format, const Settings& settings, double warmUpSeconds)
        {
            auto session = std::make_unique<Session>();
            juce::String error;
            session->plugin = HostedPlugin::load (format.format, format.plugin, kRate, kMaximumBlock, error);
            EXPECT_NE (session->plugin, nullptr) << error;
            if (session->plugin == nullptr)
                return nullptr;

            session->renderer = std::make_unique<OfflineRenderer> (*session->plugin, kRate, kMaximumBlock);
            const auto applied = session->renderer->applySettings (settings);
            EXPECT_TRUE (applied.wasOk()) << applied.getErrorMessage();
            session->renderer->warmUp (warmUpSeconds);
            return session;
        }

        // The plug-in's output for the input, in blocks whose length changes from call to call.
        juce::AudioBuffer<float> renderInVaryingBlocks (const juce::AudioBuffer<float>& input)
        {
            auto output = input;
            int start = 0;
            for (size_t call = 0; start < output.getNumSamples(); ++call)
            {
                const auto length = juce::jmin (kVaryingBlocks[call % std::size (kVaryingBlocks)], output.getNumSamples() - start);
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
                plugin->process (block);
                start += length;

                if (call % 16 == 0)
                    OfflineRenderer::pumpMessages (0);
            }
            return output;
        }
    };
}

TEST (EndToEndAudio, BypassOrAnAllDryMixPassesTheInputBitForBit)
{
    struct Case
    {
        const char* what;
        Settings settings;
    };
    const Case cases[] = {
        { "global bypass", { normalised ("DryWet Bypass", 1.0), normalised ("Input Gain", 0.9), normalised ("DryWet", 0.7) } },
        { "DryWet 0 at 0 dB", [] { auto s = wetPath (7, 10, 0.0); s.push_back (normalised ("Hightpass", 1.0)); return s; }() },
    };

    for (const auto& format : bothFormats())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (HostedPlugin::formatName (format.format) + ", " + c.what);
            auto session = Session::open (format, c.settings, 0.3);
            ASSERT_NE (session, nullptr);

            const auto input = noise ((int) kRate, 3);
            EXPECT_TRUE (bitIdentical (session->renderInVaryingBlocks (input), input));
        }
}

TEST (EndToEndAudio, TheReverbRingsOnAfterTheInputStopsOnlyWithATypeChosen)
{
    const auto burstLength = (int) (0.1 * kRate), total = (int) kRate;
    const auto tailFrom = (int) (0.5 * kRate), tailTo = (int) (0.8 * kRate); // the persons are silent by then
    auto signal = noise (total, 5);
    for (int c = 0; c < 2; ++c)
        signal.clear (c, burstLength, total - burstLength);

    for (const auto& format : bothFormats())
    {
        double tail[2] {};
        for (const auto reverbType : { 0, 10 })
        {
            SCOPED_TRACE (HostedPlugin::formatName (format.format) + ", Reverb Type " + juce::String (reverbType));
            auto session = Session::open (format, wetPath (0, reverbType), 1.0);
            ASSERT_NE (session, nullptr);

            const auto output = session->renderer->render (signal);
            EXPECT_TRUE (allFinite (output));
            ASSERT_GT (rms (output, 0, burstLength), 0.01);
            tail[reverbType == 0 ? 0 : 1] = rms (output, tailFrom, tailTo) / rms (output, 0, burstLength);
        }

        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        EXPECT_LT (tail[0], 1.0e-5);
        EXPECT_GT (tail[1], 1.0e-3);
    }
}

TEST (EndToEndAudio, WithDryWetAtOneThePersonsSingTransposedAndTheInputIsGone)
{
    // All seven a fifth up: 220 Hz in, 329.6 Hz out.
    const auto frequency = 220.0, shifted = 220.0 * std::pow (2.0, 7.0 / 12.0);
    const auto length = (int) kRate;
    const auto input = sine (frequency, length);

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        auto session = Session::open (format, wetPath (7, 0), 0.3);
        ASSERT_NE (session, nullptr);

        const auto output = session->renderInVaryingBlocks (input);
        EXPECT_TRUE (allFinite (output));
        const auto atShifted = amplitudeAt (output, shifted, length / 2, length);
        EXPECT_GT (atShifted, 0.1);
        EXPECT_LT (amplitudeAt (output, frequency, length / 2, length), atShifted * 0.05);
    }
}

namespace
{
    // A mono main bus in and out, as a DAW sets it up on a mono track; the plug-in's output for
    // a mono input, in 512-sample blocks.
    juce::AudioBuffer<float> renderMonoVst3 (const Settings& settings, const juce::AudioBuffer<float>& input)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, PluginArtefacts::vst3ToScan().getFullPathName());
        if (types.size() != 1)
            return {};

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types.getFirst(), kRate, kMaximumBlock, error);
        if (instance == nullptr)
            return {};

        auto layout = instance->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        if (! instance->setBusesLayout (layout) || instance->getTotalNumOutputChannels() != 1)
            return {};

        for (const auto& setting : settings)
            for (auto* parameter : instance->getParameters())
                if (parameter->getName (1024) == setting.name)
                    parameter->setValueNotifyingHost ((float) setting.value.getDoubleValue());

        instance->setRateAndBufferSizeDetails (kRate, kMaximumBlock);
        instance->prepareToPlay (kRate, kMaximumBlock);
        OfflineRenderer::pumpMessages (0);

        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < output.getNumSamples(); start += kMaximumBlock)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 1, start,
                                            juce::jmin (kMaximumBlock, output.getNumSamples() - start));
            instance->processBlock (block, midi);
        }
        instance->releaseResources();
        return output;
    }

    juce::AudioBuffer<float> renderMonoVst2 (const Settings& settings, const juce::AudioBuffer<float>& input)
    {
        std::string error;
        auto plugin = Vst2Plugin::load (PluginArtefacts::vst2Library().getFullPathName().toStdString(), error);
        if (plugin == nullptr || ! plugin->setSpeakerArrangement (1, 1))
            return {};

        for (const auto& setting : settings)
            for (int i = 0; i < plugin->numParameters(); ++i)
                if (plugin->parameterName (i) == setting.name.toStdString())
                    plugin->setParameter (i, (float) setting.value.getDoubleValue());

        plugin->prepare (kRate, kMaximumBlock);
        OfflineRenderer::pumpMessages (0);

        // VST2 keeps its channel counts whatever the arrangement: the mono main input and output
        // are the first channel, and the rest (the sidechain's too) stay silent.
        juce::AudioBuffer<float> inputs (plugin->numInputs(), kMaximumBlock), outputs (plugin->numOutputs(), kMaximumBlock);
        juce::AudioBuffer<float> output (1, input.getNumSamples());
        for (int start = 0; start < input.getNumSamples(); start += kMaximumBlock)
        {
            const auto length = juce::jmin (kMaximumBlock, input.getNumSamples() - start);
            inputs.clear();
            inputs.copyFrom (0, 0, input, 0, start, length);
            plugin->process (const_cast<float**> (inputs.getArrayOfWritePointers()), const_cast<float**> (outputs.getArrayOfWritePointers()), length);
            output.copyFrom (0, start, outputs, 0, 0, length);
        }
        plugin->release();
        return output;
    }
}

TEST (EndToEndAudio, AMonoTrackGetsItsInputBackWhenBypassedAndTheTransposedPersonsOtherwise)
{
    const auto frequency = 220.0, shifted = 220.0 * std::pow (2.0, 7.0 / 12.0);
    const auto length = (int) kRate;
    const auto input = sine (frequency, length, 1);

    using Render = juce::AudioBuffer<float> (*) (const Settings&, const juce::AudioBuffer<float>&);
    const std::pair<const char*, Render> formats[] = { { "VST3", renderMonoVst3 }, { "VST2", renderMonoVst2 } };

    for (const auto& [name, render] : formats)
    {
        SCOPED_TRACE (name);
        auto bypassed = wetPath (7, 0);
        bypassed.push_back (normalised ("DryWet Bypass", 1.0));
        const auto untouched = render (bypassed, input);
        ASSERT_EQ (untouched.getNumChannels(), 1) << "the mono layout was refused";
        EXPECT_TRUE (bitIdentical (untouched, input));

        const auto sung = render (wetPath (7, 0), input);
        ASSERT_EQ (sung.getNumChannels(), 1);
        EXPECT_TRUE (allFinite (sung));
        const auto atShifted = amplitudeAt (sung, shifted, length / 2, length);
        EXPECT_GT (atShifted, 0.1);
        EXPECT_LT (amplitudeAt (sung, frequency, length / 2, length), atShifted * 0.05);
    }
}

TEST (EndToEndAudio, ABounceAgainWithTheSameInstanceHoldsTheSameSamples)
{
    // A DAW releases and prepares a plug-in again around every export of the same session: each
    // export then nulls with the one before, in either format. The session is set up before the
    // first preparation that matters (the first bounce), and the same input goes in each time.
    auto settings = wetPath (5, 10, 0.8);
    settings.push_back (normalised ("Precision 1", 0.6));
    settings.push_back (normalised ("Detune 1", 0.5));
    settings.push_back (normalised ("Start Delay 2", 0.3));
    settings.push_back (normalised ("Hightpass", 1.0));
    const auto input = [&]
    {
        // Silence, then noise: what the persons and the room hold from before would be heard.
        auto signal = noise ((int) (1.5 * kRate), 8);
        signal.clear (0, (int) (0.1 * kRate));
        return signal;
    }();

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        auto session = Session::open (format, settings, 0.0);
        ASSERT_NE (session, nullptr);

        std::vector<juce::AudioBuffer<float>> bounces;
        for (int bounce = 0; bounce < 3; ++bounce)
        {
            session->plugin->prepare (kRate, kMaximumBlock);
            bounces.push_back (session->renderInVaryingBlocks (input));
        }

        EXPECT_GT (rms (bounces.front(), (int) (0.2 * kRate), input.getNumSamples()), 1.0e-3);
        for (size_t b = 1; b < bounces.size(); ++b)
            EXPECT_TRUE (bitIdentical (bounces[b], bounces.front())) << "bounce " << b + 1;
    }
}

TEST (EndToEndAudio, AnExportNullsWithAnotherWhateverSilenceOrBlocksCameBeforeIt)
{
    // A DAW plays silence for as long as it likes before an export (blocks while it stands still,
    // its pre-roll), in blocks of its own choosing. Neither may change the export, modulation and
    // all: each nulls with another, in either format, down to the room's rounding (-120 dBFS).
    // Both warm up long enough for the settings, which reach the plug-in with its first blocks,
    // to have arrived.
    auto settings = wetPath (-3, 34, 0.8);
    for (int p = 1; p <= 3; ++p)
    {
        settings.push_back (normalised ("Precision " + juce::String (p), 0.3 * p));
        settings.push_back (normalised ("Detune " + juce::String (p), 0.5));
        settings.push_back (normalised ("Transpos " + juce::String (p), (4.0 * p - 5.0 + 12.0) / 24.0));
    }
    settings.push_back (normalised ("Hightpass", 1.0));
    const auto input = noise ((int) (1.0 * kRate), 45);

    for (const auto& format : bothFormats())
    {
        SCOPED_TRACE (HostedPlugin::formatName (format.format));
        auto first = Session::open (format, settings, 0.2);
        auto afterSilence = Session::open (format, settings, 0.7);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (afterSilence, nullptr);

        const auto reference = first->renderer->render (input);
        const auto exported = afterSilence->renderInVaryingBlocks (input);

        EXPECT_GT (rms (reference, 0, input.getNumSamples()), 1.0e-3);
        EXPECT_LE (BufferMeasures::largestDifference (exported, reference), 1.0e-6f);
    }
}
