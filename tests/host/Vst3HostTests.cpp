#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/ExpectedParameters.h"
#include "tests/host/FirstFavourite.h"
#include "tests/host/PluginArtefacts.h"
#include "tests/host/Vst3DamagedStates.h"
#include "tests/host/Vst3Instance.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/Signals.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <string>

using BufferMeasures::allFinite;

// The VST3 deliverable as a DAW sees it through JUCE's VST3 hosting.
namespace
{
    using Vst3Instance::describe;

    std::unique_ptr<juce::AudioPluginInstance> createVst3 (double sampleRate = 48000.0, int blockSize = 512)
    {
        return Vst3Instance::create (sampleRate, blockSize);
    }

    // The plug-in's component, which a DAW asks for its state and hands it back.
    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
    {
        struct ComponentFinder : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } finder;

        instance.getExtensions (finder);
        return finder.component;
    }
}

TEST (Vst3Host, ScanFindsOneEffectWithTheProductsNameVendorAndVersion)
{
    const auto description = describe();
    ASSERT_NE (description, nullptr) << "no single plug-in in " << PluginArtefacts::vst3Bundle().getFullPathName();

    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_EQ (description->name, "Saldeno Studio Quellary");
    EXPECT_EQ (description->manufacturerName, "Saldeno Studio Ltd.");
    EXPECT_EQ (description->version, "1.0.1");
    EXPECT_EQ (description->category, "Fx");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST (Vst3Host, InstanceAnswersLikeAnEffectThatTakesMidi)
{
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Saldeno Studio Quellary");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_FALSE (instance->isMidiEffect());
    // The first favourite chooses a reverb, which rings on behind the longest start delay (0.12 s).
    EXPECT_GT (instance->getTailLengthSeconds(), 0.12);
    EXPECT_TRUE (instance->hasEditor());
    // A single program has no program parameter, so JUCE's host counts none; the program list
    // the component publishes is checked below.
    EXPECT_EQ (instance->getNumPrograms(), 0);
}

TEST (Vst3Host, PublishesOneProgramNamedDefault)
{
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);

    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    const Steinberg::TUID unitInfoId = INLINE_UID (0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    ASSERT_EQ (component->queryInterface (unitInfoId, reinterpret_cast<void**> (&units)), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    const auto text = [] (const Steinberg::Vst::String128 s)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s)));
    };

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    // What a validator reads for every entry of every list: a program without a name fails it.
    Steinberg::Vst::String128 name {};
    EXPECT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (text (name), "Default");

    units->release();
}

TEST (Vst3Host, OwnParametersComeFirstInHostOrderWithTheirDefaults)
{
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    ASSERT_GT (parameters.size(), ExpectedParameters::count);

    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        const auto& expected = ExpectedParameters::hostOrder[(size_t) i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (parameters[i]->getName (1024), expected.name);
        EXPECT_NEAR (parameters[i]->getDefaultValue(), expected.normalisedDefault, ExpectedParameters::tolerance);
        EXPECT_TRUE (parameters[i]->isAutomatable());
    }

    // After the plug-in's own parameters the VST3 client lists its bypass, then the MIDI controllers.
    EXPECT_EQ (parameters[ExpectedParameters::count]->getName (1024), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), parameters[ExpectedParameters::count]);

    for (int i = ExpectedParameters::count + 1; i < parameters.size(); ++i)
        EXPECT_TRUE (parameters[i]->getName (1024).startsWith ("MIDI CC")) << parameters[i]->getName (1024);
}

TEST (Vst3Host, FreshInstanceHoldsTheFirstFavourite)
{
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);

    const auto favourite = FirstFavourite::valuesInHostOrder();
    ASSERT_EQ ((int) favourite.size(), ExpectedParameters::count) << FirstFavourite::file().getFullPathName();

    const auto& parameters = instance->getParameters();
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        SCOPED_TRACE (ExpectedParameters::hostOrder[(size_t) i].name);
        EXPECT_NEAR (parameters[i]->getValue(), favourite[(size_t) i], ExpectedParameters::tolerance);
    }
}

TEST (Vst3Host, AcceptsMatchingMonoOrStereoMainBusesWithAnySidechain)
{
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getBusCount (true), 2);
    ASSERT_EQ (instance->getBusCount (false), 1);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();

    struct LayoutCase
    {
        const char* label;
        juce::AudioChannelSet input, sidechain, output;
        bool accepted;
    };

    const LayoutCase cases[] = {
        { "stereo in, stereo out", stereo, off, stereo, true },
        { "mono in, mono out", mono, off, mono, true },
        { "stereo with a stereo sidechain", stereo, stereo, stereo, true },
        { "stereo with a mono sidechain", stereo, mono, stereo, true },
        { "stereo in, mono out", stereo, off, mono, false },
        { "mono in, stereo out", mono, off, stereo, false },
        { "LCR in and out", juce::AudioChannelSet::createLCR(), off, juce::AudioChannelSet::createLCR(), false },
        { "5.1 in and out", juce::AudioChannelSet::create5point1(), off, juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.input, c.sidechain };
        layout.outputBuses = { c.output };
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted);
    }

    // A refused layout leaves the stereo default in place.
    EXPECT_EQ (instance->getChannelLayoutOfBus (true, 0), stereo);
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), stereo);
}

TEST (Vst3Host, SurvivesRepeatedCreatePrepareProcessDestroyWithVaryingBlocks)
{
    struct Session
    {
        double sampleRate;
        int maximumBlock;
    };

    const Session sessions[] = { { 44100.0, 512 }, { 48000.0, 128 }, { 96000.0, 1024 } };
    const int blockSizes[] = { 512, 1, 17, 256, 0, 1024, 64, 333 };
    juce::Random random (1234);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE (cycle);
        std::unique_ptr<juce::AudioPluginInstance> instance;
        EXPECT_NO_THROW (instance = createVst3());
        ASSERT_NE (instance, nullptr);

        // A host re-prepares an instance whenever the user changes the audio settings.
        for (const auto& session : sessions)
        {
            EXPECT_NO_THROW (instance->prepareToPlay (session.sampleRate, session.maximumBlock));

            for (auto size : blockSizes)
            {
                const auto samples = juce::jmin (size, session.maximumBlock);
                auto buffer =
                    signals::noise (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                                    samples, random.nextInt());
                juce::MidiBuffer midi;
                EXPECT_NO_THROW (instance->processBlock (buffer, midi));
                EXPECT_TRUE (allFinite (buffer)) << "block of " << samples;
            }

            EXPECT_NO_THROW (instance->releaseResources());
        }

        EXPECT_NO_THROW (instance.reset());
    }
}

TEST (Vst3Host, TwoInstancesLiveSideBySide)
{
    auto first = createVst3();
    auto second = createVst3();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto secondBefore = second->getParameters()[0]->getValue();
    first->getParameters()[0]->setValueNotifyingHost (0.75f);
    EXPECT_NEAR (first->getParameters()[0]->getValue(), 0.75f, 1.0e-6f);
    EXPECT_EQ (second->getParameters()[0]->getValue(), secondBefore);

    first.reset();

    second->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    EXPECT_NO_THROW (second->processBlock (buffer, midi));
    second->releaseResources();
}

TEST (Vst3Host, StateRestoresIntoANewInstance)
{
    auto source = createVst3();
    auto restored = createVst3();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (restored, nullptr);

    std::vector<float> saved;
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        auto value = (float) std::fmod (0.29 + i * 0.0173, 1.0);
        source->getParameters()[i]->setValueNotifyingHost (value);

        // The plug-in puts stepped parameters on their steps; the host's cache keeps what it sent.
        if (const auto steps = FirstFavourite::stepsOf (FirstFavourite::presetIndexForHostPosition (i)); steps > 0)
            value = std::floor (value * (float) steps + 0.5f) / (float) steps;
        saved.push_back (value);
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    restored->setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        SCOPED_TRACE (ExpectedParameters::hostOrder[(size_t) i].name);
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), saved[(size_t) i]);
    }

    // Saved again, the new instance gives back what it was given.
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    auto reloaded = createVst3();
    ASSERT_NE (reloaded, nullptr);
    reloaded->setStateInformation (again.getData(), (int) again.getSize());
    for (int i = 0; i < ExpectedParameters::count; ++i)
        EXPECT_FLOAT_EQ (reloaded->getParameters()[i]->getValue(), saved[(size_t) i]) << i;
}

// What a DAW may hand back: a state saved by the component, damaged where the client's trailer
// says how long its private data is, cut short, or nothing but the trailer, handed back to the
// component. The host survives it; nothing is restored, neither the plug-in's values nor the
// bypass the client keeps for it, and the next saved state is the one before.
TEST (Vst3Host, DamagedComponentStatesRestoreNothing)
{
    auto source = createVst3();
    auto instance = createVst3();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (instance, nullptr);
    auto* sourceComponent = componentOf (*source);
    auto* component = componentOf (*instance);
    ASSERT_NE (sourceComponent, nullptr);
    ASSERT_NE (component, nullptr);

    for (int i = 0; i < ExpectedParameters::count; ++i)
    {
        source->getParameters()[i]->setValueNotifyingHost ((float) std::fmod (0.21 + i * 0.0173, 1.0));
        instance->getParameters()[i]->setValueNotifyingHost ((float) std::fmod (0.67 + i * 0.0173, 1.0));
    }

    const auto saved = Vst3DamagedStates::save (*sourceComponent);
    const auto layout = Vst3DamagedStates::Layout::of (saved);
    ASSERT_TRUE (layout.has_value()) << "no trailer at the state's end";
    const auto state = Vst3DamagedStates::withBypassOn (saved, *layout);
    ASSERT_TRUE (state.has_value()) << "no bypass, off, in the trailer";
    const auto trailerAt = layout->trailerAt;

    EXPECT_EQ (Vst3DamagedStates::casesThatRestoredSomething (*component, *state, *layout), std::vector<std::string> {});

    // Whole, the same state restores, the bypass with it; the values to a float's precision (a
    // parameter that goes through its range and back may come out a few units in the last place off).
    Vst3DamagedStates::restore (*component, *state);
    const auto after = Vst3DamagedStates::save (*component);
    const auto trailerBytes = state->size() - trailerAt;
    ASSERT_GT (after.size(), trailerBytes);
    EXPECT_EQ (std::vector<char> (after.end() - (std::ptrdiff_t) trailerBytes, after.end()),
               std::vector<char> (state->begin() + (std::ptrdiff_t) trailerAt, state->end()));

    const auto restoredXml = juce::AudioProcessor::getXmlFromBinary (after.data(), (int) (after.size() - trailerBytes));
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary (state->data(), (int) trailerAt);
    ASSERT_NE (restoredXml, nullptr);
    ASSERT_NE (savedXml, nullptr);
    ASSERT_EQ (restoredXml->getNumAttributes(), savedXml->getNumAttributes());
    for (int i = 0; i < savedXml->getNumAttributes(); ++i)
    {
        SCOPED_TRACE (savedXml->getAttributeName (i));
        if (i < ExpectedParameters::count)
            EXPECT_FLOAT_EQ ((float) restoredXml->getAttributeValue (i).getDoubleValue(), (float) savedXml->getAttributeValue (i).getDoubleValue());
        else
            EXPECT_EQ (restoredXml->getAttributeValue (i), savedXml->getAttributeValue (i));
    }
}

TEST (Vst3Host, PreparingAndPlayingEditNoParameterOfTheirOwn)
{
    // A host applies what a plug-in reports as an edit at the next block, whenever the report
    // comes: during a bounce too. Preparing, choosing a room and playing report none.
    auto instance = createVst3();
    ASSERT_NE (instance, nullptr);

    struct Edits : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indices.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> indices;
    } edits;

    // A new room, chosen before and after the preparation.
    const auto& order = ExpectedParameters::hostOrder;
    const auto reverbTypeIndex = (int) (std::find_if (order.begin(), order.end(), [] (const ExpectedParameter& p)
                                                      { return juce::String (p.name) == "Reverb Type"; }) - order.begin());
    auto* reverbType = instance->getParameters()[reverbTypeIndex];
    reverbType->setValueNotifyingHost (10.0f / 34.0f);
    instance->addListener (&edits);

    instance->prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
        {
            instance->removeListener (&edits);
            reverbType->setValueNotifyingHost (12.0f / 34.0f);
            instance->addListener (&edits);
        }

        auto buffer = signals::noise (2, 512, block);
        instance->processBlock (buffer, midi);
        // What the plug-in's message thread does meanwhile.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    instance->removeListener (&edits);
    instance->releaseResources();
    EXPECT_TRUE (edits.indices.empty()) << "first edit of host parameter " << (edits.indices.empty() ? -1 : edits.indices.front());
}
