/*
 * Adapts a plug-in created by JUCE's VST3 hosting to the HostedPlugin interface, with a private
 * transport as its play head. load scans the bundle's module and instantiates the first type
 * found. The constructor hands the instance the transport; prepare rewinds it and process advances
 * it after each block. Audio passes through a buffer that prepare sizes to the plug-in's widest
 * channel count. The prepared flag makes repeated release calls issue only one releaseResources.
 */
#include "tools/offline_host/Vst3HostedPlugin.h"

namespace
{
    // Fixed tempo reported by the transport; at 120 bpm one quarter note lasts half a second.
    constexpr double kTransportTempo = 120.0;
    // Longest parameter name requested from getName.
    constexpr int kNameLength = 1024;
}

std::unique_ptr<HostedPlugin> Vst3HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                      juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, moduleToScan (bundle).getFullPathName());

    // A module holding several plug-in types yields all of them, but only the first is used.
    if (types.isEmpty())
    {
        error = bundle.getFullPathName() + " holds no VST3 plug-in";
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        // The message that the call above wrote into error is kept, with the plug-in's name placed
        // in front.
        error = "Cannot create " + types.getFirst()->name + ": " + error;
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new Vst3HostedPlugin (std::move (instance)));
}

juce::File Vst3HostedPlugin::moduleToScan (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // A bundle directory named Foo.vst3 becomes Foo.vst3/Contents/x86_64-win/Foo.vst3; a plain
    // file is passed on unchanged.
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
   #endif
    return bundle;
}

Vst3HostedPlugin::Vst3HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> i)
    : instance (std::move (i))
{
    // The transport is a member, so the instance holds a pointer into this object for as long as
    // it plays.
    instance->setPlayHead (&transport);
}

Vst3HostedPlugin::~Vst3HostedPlugin()
{
    release();
    // Needed because transport is declared after instance and is therefore destroyed first.
    // Without this, the instance would keep a pointer to a destroyed play head while it is torn
    // down.
    instance->setPlayHead (nullptr);
}

juce::String Vst3HostedPlugin::getName() const   { return instance->getName(); }
juce::String Vst3HostedPlugin::getVendor() const { return instance->getPluginDescription().manufacturerName; }

int Vst3HostedPlugin::getNumParameters() const { return instance->getParameters().size(); }

juce::String Vst3HostedPlugin::getParameterName (int index) const
{
    // index must be below getNumParameters(); the same holds for every accessor here.
    return instance->getParameters()[index]->getName (kNameLength);
}

float Vst3HostedPlugin::getParameter (int index) const
{
    return instance->getParameters()[index]->getValue();
}

juce::String Vst3HostedPlugin::getParameterText (int index) const
{
    auto* parameter = instance->getParameters()[index];
    const auto label = parameter->getLabel();
    return parameter->getCurrentValueAsText() + (label.isNotEmpty() ? " " + label : juce::String());
}

void Vst3HostedPlugin::setParameter (int index, float normalisedValue)
{
    // The value is normalised to 0..1 and is set through setValueNotifyingHost, so listeners hear
    // of the change.
    instance->getParameters()[index]->setValueNotifyingHost (normalisedValue);
}

bool Vst3HostedPlugin::setParameterFromText (int index, const juce::String& text)
{
    auto* parameter = instance->getParameters()[index];
    // The parameter itself turns the text into a normalised value, and this call returns true
    // whatever the text was.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

void Vst3HostedPlugin::prepare (double sampleRate, int maximumBlockSize)
{
    // Preparing twice releases the earlier preparation first, and the transport rewinds to sample
    // 0 at the new rate.
    release();
    transport.start (sampleRate);
    // At least the stereo pair, widened to cover every input or output channel. For example, four
    // inputs (stereo plus sidechain) and two outputs give four channels.
    channels.setSize (juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                      maximumBlockSize);
    // Reserves space for MIDI events before any block is processed.
    midi.ensureSize (256);
    // A render runs faster than real time, and the plug-in is told so, as a host's bounce does.
    instance->setNonRealtime (true);
    // The processor is given the rate and block size before prepareToPlay is called with the same
    // values.
    instance->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance->prepareToPlay (sampleRate, maximumBlockSize);
    prepared = true;
}

void Vst3HostedPlugin::release()
{
    if (! prepared)
        return;

    instance->releaseResources();
    prepared = false;
}

void Vst3HostedPlugin::process (juce::AudioBuffer<float>& stereoBlock)
{
    const auto numSamples = stereoBlock.getNumSamples();
    jassert (numSamples <= channels.getNumSamples());

    // The plug-in sees every channel of its enabled buses; the ones beyond the stereo pair
    // (a sidechain the host enabled) carry silence.
    juce::AudioBuffer<float> block (channels.getArrayOfWritePointers(), channels.getNumChannels(), numSamples);
    // This buffer refers to the memory in channels rather than copying it, so nothing is allocated
    // per block. Clearing it removes the previous block's output from every channel before the new
    // input goes in.
    block.clear();
    for (int c = 0; c < 2; ++c)
        block.copyFrom (c, 0, stereoBlock, c, 0, numSamples);

    // Emptied each block so no events carry over from an earlier call.
    midi.clear();
    instance->processBlock (block, midi);
    // Advanced after the block, so the next block starts where this one ended; while the transport
    // is stopped the position stays put.
    transport.advance (numSamples);

    for (int c = 0; c < 2; ++c)
        stereoBlock.copyFrom (c, 0, block, c, 0, numSamples);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Vst3HostedPlugin::Transport::getPosition() const
{
    // For example, at 48000 Hz sample 144000 is 3 s, which at 120 bpm is 6 quarter notes, and the
    // last bar start in 4/4 is 4.0.
    const auto seconds = (double) samplePosition / sampleRate;
    const auto quarterNotes = seconds * kTransportTempo / 60.0;

    PositionInfo position;
    position.setIsPlaying (playing);
    position.setTimeInSamples (samplePosition);
    position.setTimeInSeconds (seconds);
    position.setBpm (kTransportTempo);
    position.setTimeSignature (TimeSignature { 4, 4 });
    position.setPpqPosition (quarterNotes);
    // A bar is four quarter notes, so its start is the position rounded down to a multiple of 4.
    position.setPpqPositionOfLastBarStart (4.0 * std::floor (quarterNotes / 4.0));
    return position;
}
