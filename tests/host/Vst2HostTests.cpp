/*
 * Loads the VST2 deliverable through Vst2Plugin and checks what a DAW would see: identity and
 * flags, MIDI capabilities, parameter names and fresh values, text conversion, programs, bus
 * arrangements, repeated processing, independent instances and chunk save and restore, damaged
 * chunks included. Each test loads its own instances through loadVst2 and stops on a null result.
 * ChannelBuffers owns the host-side sample memory and the pointer arrays handed to process.
 * Parameter expectations come from ExpectedParameters and FirstFavourite, both indexed in host
 * order, so plug-in index i is compared with entry i.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/ExpectedParameters.h"
#include "tests/host/FirstFavourite.h"
#include "tests/host/PluginArtefacts.h"
#include "tools/vst2host/Vst2Plugin.h"

#include <cmath>
#include <random>
#include <string>

// The VST2 deliverable as a DAW sees it through our own VST2 host.
namespace
{
    // Compared with what category() and vstVersion() report.
    constexpr int kCategoryEffect = 1;
    constexpr int kVst24 = 2400;

    // Uses EXPECT rather than ASSERT so that it can still return a value: the load error text is
    // reported here, and each caller stops itself with ASSERT_NE on the null result.
    std::unique_ptr<Vst2Plugin> loadVst2()
    {
        std::string error;
        auto plugin = Vst2Plugin::load (PluginArtefacts::vst2Library().getFullPathName().toStdString(), error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    // Packs the four characters with the first in the top byte, so "ABCD" gives 0x41424344. The
    // array of five binds only a literal of exactly four characters plus its terminator.
    constexpr int fourCharacterCode (const char (&code)[5])
    {
        return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
    }

    // Host-side channel buffers for one plug-in, the way a DAW keeps them.
    struct ChannelBuffers
    {
        // Every channel gets maximumBlock zeroed samples. The pointers are taken once the channel
        // vectors are built, and the vectors are never resized afterwards, so the pointers stay
        // valid for this object's life.
        ChannelBuffers (int numInputs, int numOutputs, int maximumBlock)
            : inputs ((size_t) numInputs, std::vector<float> ((size_t) maximumBlock)),
              outputs ((size_t) numOutputs, std::vector<float> ((size_t) maximumBlock))
        {
            for (auto& channel : inputs)
                inputPointers.push_back (channel.data());
            for (auto& channel : outputs)
                outputPointers.push_back (channel.data());
        }

        // Overwrites the whole maximumBlock of every input, not just the next block, with noise in
        // [-0.25, 0.25). The caller's seeded engine makes the sequence repeatable.
        void fillInputs (std::mt19937& random)
        {
            std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
            for (auto& channel : inputs)
                for (auto& sample : channel)
                    sample = noise (random);
        }

        // Checks only the first numSamples of each output, so a block of 0 always passes. A NaN or
        // an infinity anywhere in that range fails.
        bool outputsFinite (int numSamples) const
        {
            for (const auto& channel : outputs)
                for (int n = 0; n < numSamples; ++n)
                    if (! std::isfinite (channel[(size_t) n]))
                        return false;
            return true;
        }

        std::vector<std::vector<float>> inputs, outputs;
        std::vector<float*> inputPointers, outputPointers;
    };
}

TEST (Vst2Host, EffectNamesTheProductVendorVersionAndCategory)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->effectName(), "Saldeno Studio Quellary");
    EXPECT_EQ (plugin->productString(), "Saldeno Studio Quellary");
    EXPECT_EQ (plugin->vendorString(), "Saldeno Studio Ltd.");
    EXPECT_EQ (plugin->uniqueId(), fourCharacterCode ("Qm1g"));
    EXPECT_EQ (plugin->version(), 65537);
    EXPECT_EQ (plugin->vendorVersion(), 65537);
    EXPECT_EQ (plugin->category(), kCategoryEffect);
    EXPECT_EQ (plugin->vstVersion(), kVst24);

    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_TRUE (plugin->canReplace());
    EXPECT_TRUE (plugin->hasProgramChunks());
    EXPECT_FALSE (plugin->isSynth());
}

// canDo answers 1 for a capability claimed and -1 for one refused.
TEST (Vst2Host, ReceivesMidiAndSendsNone)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->canDo ("receiveVstEvents"), 1);
    EXPECT_EQ (plugin->canDo ("receiveVstMidiEvent"), 1);
    EXPECT_EQ (plugin->canDo ("sendVstEvents"), -1);
    EXPECT_EQ (plugin->canDo ("sendVstMidiEvent"), -1);
}

TEST (Vst2Host, ShowsExactlyTheOwnParametersInHostOrder)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);
    // Checked first so that indexing hostOrder by the plug-in's parameter index stays in range.
    ASSERT_EQ (plugin->numParameters(), ExpectedParameters::count);

    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        const auto& expected = ExpectedParameters::hostOrder[(size_t) i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (plugin->parameterName (i), expected.name);
    }
}

// VST2 has no notion of a default: a host sees the values a fresh instance holds.
TEST (Vst2Host, FreshInstanceHoldsTheFirstFavourite)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->numParameters(), ExpectedParameters::count);

    const auto favourite = FirstFavourite::valuesInHostOrder();
    // On a size mismatch the favourite's file path is printed, pointing at the source of the
    // values.
    ASSERT_EQ ((int) favourite.size(), ExpectedParameters::count) << FirstFavourite::file().getFullPathName();

    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        SCOPED_TRACE (ExpectedParameters::hostOrder[(size_t) i].name);
        EXPECT_NEAR (plugin->parameter (i), favourite[(size_t) i], ExpectedParameters::tolerance);
    }
}

TEST (Vst2Host, ParametersTakeHostValuesAndTextThroughTheirOwnConversions)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    // Host index 63 is "Input Gain", whose text is the level applied: -6 dB is 0.25 of the way.
    plugin->setParameter (63, 0.5f);
    // EXPECT_EQ requires 0.5 to come back exactly as it was set. The value set from text passes
    // through a conversion, so it gets a tolerance of 1e-6 instead.
    EXPECT_EQ (plugin->parameter (63), 0.5f);
    EXPECT_EQ (plugin->parameterDisplay (63), "-24.00");
    EXPECT_EQ (plugin->parameterLabel (63), "dB");

    EXPECT_TRUE (plugin->setParameterFromText (63, "-6"));
    EXPECT_NEAR (plugin->parameter (63), 0.25f, 1.0e-6f);
}

TEST (Vst2Host, HasOneProgramNamedDefault)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    // One program only, and it is current from the start.
    EXPECT_EQ (plugin->numPrograms(), 1);
    EXPECT_EQ (plugin->currentProgram(), 0);
    EXPECT_EQ (plugin->programName (0), "Default");
}

TEST (Vst2Host, TakesMatchingMonoOrStereoMainBusesOnly)
{
    auto plugin = loadVst2();
    ASSERT_NE (plugin, nullptr);

    // VST2 enables every bus: the main pair and the sidechain pair are all inputs.
    EXPECT_EQ (plugin->numInputs(), 4);
    EXPECT_EQ (plugin->numOutputs(), 2);

    struct ArrangementCase
    {
        int inputs, outputs;
        bool accepted;
    };

    // Only equal input and output counts of 1 or 2 are accepted. The final {2, 2} follows the
    // refusals, so it shows that a refused request leaves a later valid one accepted.
    const ArrangementCase cases[] = {
        { 2, 2, true }, { 1, 1, true }, { 2, 1, false }, { 1, 2, false }, { 3, 3, false }, { 6, 6, false }, { 2, 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.inputs) + " in, " + std::to_string (c.outputs) + " out");
        EXPECT_EQ (plugin->setSpeakerArrangement (c.inputs, c.outputs), c.accepted);
    }
}

TEST (Vst2Host, SurvivesRepeatedLoadPrepareProcessUnloadWithVaryingBlocks)
{
    struct Session
    {
        double sampleRate;
        int maximumBlock;
    };

    // Each session is prepared, run through every block size and released before the next, with
    // its own rate and maximum.
    const Session sessions[] = { { 44100.0, 512 }, { 48000.0, 128 }, { 96000.0, 1024 } };
    const int blockSizes[] = { 512, 1, 17, 256, 0, 1024, 64, 333 };
    std::mt19937 random (1234);

    // Three full load and unload cycles of the library, each with a fresh instance.
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE (cycle);
        auto plugin = loadVst2();
        ASSERT_NE (plugin, nullptr);

        for (const auto& session : sessions)
        {
            // Rebuilt for each session because the maximum block changes, and built before prepare
            // so the buffers fit every clamped block.
            ChannelBuffers buffers (plugin->numInputs(), plugin->numOutputs(), session.maximumBlock);
            plugin->prepare (session.sampleRate, session.maximumBlock);

            for (auto size : blockSizes)
            {
                const auto samples = std::min (size, session.maximumBlock);
                buffers.fillInputs (random);
                plugin->process (buffers.inputPointers.data(), buffers.outputPointers.data(), samples);
                EXPECT_TRUE (buffers.outputsFinite (samples)) << "block of " << samples;
            }

            plugin->release();
        }
    }
}

TEST (Vst2Host, InstancesOfOneLibraryComeAndGoIndependently)
{
    auto first = loadVst2();
    auto second = loadVst2();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Recorded before the first instance changes, so any leak of state between instances would
    // show.
    const auto secondBefore = second->parameter (0);
    first->setParameter (0, 0.75f);
    EXPECT_EQ (first->parameter (0), 0.75f);
    EXPECT_EQ (second->parameter (0), secondBefore);

    // Destroys the first instance before the second processes, showing the second keeps working
    // alone.
    first.reset();

    // The inputs stay at their zeroed start: only the outputs are checked.
    ChannelBuffers buffers (second->numInputs(), second->numOutputs(), 256);
    second->prepare (48000.0, 256);
    second->process (buffers.inputPointers.data(), buffers.outputPointers.data(), 256);
    EXPECT_TRUE (buffers.outputsFinite (256));
}

TEST (Vst2Host, StateRestoresIntoANewInstance)
{
    auto source = loadVst2();
    auto restored = loadVst2();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (restored, nullptr);

    std::vector<float> saved;
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        // Spreads values across the range: i = 0 gives 0.13, i = 50 gives 0.995, and i = 51 wraps
        // from 1.0123 to 0.0123.
        source->setParameter (i, (float) std::fmod (0.13 + i * 0.0173, 1.0));
        saved.push_back (source->parameter (i)); // stepped parameters on their steps
    }

    const auto chunk = source->getChunk();
    // Decodes the chunk with JUCE's binary XML reader, failing if it is not a state at all.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.data(), (int) chunk.size());
    ASSERT_NE (xml, nullptr) << "the chunk is no state";
    EXPECT_EQ (xml->getTagName(), "DORODA");

    restored->setChunk (chunk);
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        SCOPED_TRACE (ExpectedParameters::hostOrder[(size_t) i].name);
        EXPECT_FLOAT_EQ (restored->parameter (i), saved[(size_t) i]);
    }

    // The new instance saves what it was given: the same fields, the same values.
    const auto again = restored->getChunk();
    const auto xmlAgain = juce::AudioProcessor::getXmlFromBinary (again.data(), (int) again.size());
    ASSERT_NE (xmlAgain, nullptr);
    // Attributes are compared by position. The first count positions are compared as floats, and
    // the rest as text.
    ASSERT_EQ (xmlAgain->getNumAttributes(), xml->getNumAttributes());
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        SCOPED_TRACE (xml->getAttributeName (i));
        EXPECT_EQ (xmlAgain->getAttributeName (i), xml->getAttributeName (i));
        if (i < ExpectedParameters::count)
            EXPECT_FLOAT_EQ ((float) xmlAgain->getAttributeValue (i).getDoubleValue(), (float) xml->getAttributeValue (i).getDoubleValue());
        else
            EXPECT_EQ (xmlAgain->getAttributeValue (i), xml->getAttributeValue (i));
    }

    // A damaged chunk changes nothing and harms nothing.
    std::vector<char> damaged (chunk.begin(), chunk.begin() + (std::ptrdiff_t) chunk.size() / 2);
    // Half of the valid chunk. Afterwards every value must still match saved.
    restored->setChunk (damaged);
    for (int i = 0; i < ExpectedParameters::count; ++i)
        EXPECT_FLOAT_EQ (restored->parameter (i), saved[(size_t) i]);
}

// A chunk damaged where it says how long its text is, cut short, or holding no state, handed to
// the plug-in as the whole bank or as the current program: the host survives it, nothing is
// restored and the next chunk is the one before.
TEST (Vst2Host, DamagedChunksRestoreNothing)
{
    auto source = loadVst2();
    // Both instances get different values, so any restore from source's chunk would change what
    // plugin saves.
    auto plugin = loadVst2();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (plugin, nullptr);

    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        source->setParameter (i, (float) std::fmod (0.21 + i * 0.0173, 1.0));
        plugin->setParameter (i, (float) std::fmod (0.67 + i * 0.0173, 1.0));
    }

    const auto chunk = source->getChunk();
    // At least 17 bytes, so that bytes 4 to 7 exist and cut(8) is shorter than the chunk.
    ASSERT_GT (chunk.size(), 16u);
    const auto cut = [&chunk] (size_t length) { return std::vector<char> (chunk.begin(), chunk.begin() + (std::ptrdiff_t) length); };
    const std::string marker ("JUCEPrivateData");

    struct ChunkCase
    {
        std::string what;
        std::vector<char> chunk;
    };

    std::vector<ChunkCase> cases;
    // Inverts each of bytes 4 to 7, which hold the text's length, one case at a time.
    for (size_t byte = 0; byte < 4; ++byte)
    {
        auto damaged = chunk;
        damaged[4 + byte] = (char) ~damaged[4 + byte];
        cases.push_back ({ "byte " + std::to_string (byte) + " of the text's length inverted", damaged });
    }
    cases.push_back ({ "the text's length one past the bytes present",
                       [&] { auto c = chunk; c[4] = (char) (c[4] + 2); return c; }() });
    cases.push_back ({ "cut inside the text", cut (chunk.size() / 2) });
    cases.push_back ({ "cut before the text's last byte", cut (chunk.size() - 2) });
    cases.push_back ({ "the header alone", cut (8) });
    // Only the marker's bytes, with no header or text before them.
    cases.push_back ({ "the VST3 client's marker alone", { marker.begin(), marker.end() } });

    for (const bool currentProgramOnly : { false, true })
    {
        // Captured once per mode, before any damaged case. Every case must leave the saved chunk
        // equal to it.
        const auto before = plugin->getChunk (currentProgramOnly);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what + (currentProgramOnly ? " (program)" : " (bank)"));
            plugin->setChunk (c.chunk, currentProgramOnly);
            EXPECT_EQ (plugin->getChunk (currentProgramOnly), before);
        }
    }

    // Whole, the chunk restores through either.
    for (const bool currentProgramOnly : { false, true })
    {
        // A fresh instance for each mode, so a restore in one mode cannot hide a failure in the
        // other.
        auto restored = loadVst2();
        ASSERT_NE (restored, nullptr);
        restored->setChunk (chunk, currentProgramOnly);
        for (int i = 0; i < ExpectedParameters::count; ++i)
            EXPECT_FLOAT_EQ (restored->parameter (i), source->parameter (i)) << i;
    }
}
