/*
 * Adapts a Vst2Plugin to the HostedPlugin interface that the offline renderer drives. load accepts
 * only plug-ins with at least two outputs, so the stereo copy-back in process has channels to
 * read. prepare sizes the scratch input and output buffers that process then reuses for every
 * block. That means prepare must run before process, and no block may be longer than the prepared
 * size.
 */
#include "tools/offline_host/Vst2HostedPlugin.h"

std::unique_ptr<HostedPlugin> Vst2HostedPlugin::load (const juce::File& library, juce::String& error)
{
    std::string reason;
    auto plugin = Vst2Plugin::load (library.getFullPathName().toStdString(), reason);

    // On failure the loader's reason is passed out through error and nothing is returned.
    if (plugin == nullptr)
    {
        error = juce::String (reason);
        return nullptr;
    }

    // Checked at load time because outputs is later sized to numOutputs and process reads its
    // channels 0 and 1.
    if (plugin->numOutputs() < 2)
    {
        error = juce::String (plugin->effectName()) + " has no stereo output";
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new Vst2HostedPlugin (std::move (plugin)));
}

Vst2HostedPlugin::Vst2HostedPlugin (std::unique_ptr<Vst2Plugin> p) : plugin (std::move (p)) {}

juce::String Vst2HostedPlugin::getName() const   { return plugin->effectName(); }
juce::String Vst2HostedPlugin::getVendor() const { return plugin->vendorString(); }

int Vst2HostedPlugin::getNumParameters() const                 { return plugin->numParameters(); }
juce::String Vst2HostedPlugin::getParameterName (int index) const { return plugin->parameterName (index); }
float Vst2HostedPlugin::getParameter (int index) const           { return plugin->parameter (index); }

juce::String Vst2HostedPlugin::getParameterText (int index) const
{
    const auto label = juce::String (plugin->parameterLabel (index));
    // The display text and the unit label are joined by a space, so "-6.0" and "dB" give "-6.0
    // dB"; an empty label adds nothing.
    return juce::String (plugin->parameterDisplay (index)) + (label.isNotEmpty() ? " " + label : juce::String());
}

void Vst2HostedPlugin::setParameter (int index, float normalisedValue)
{
    plugin->setParameter (index, normalisedValue);
}

bool Vst2HostedPlugin::setParameterFromText (int index, const juce::String& text)
{
    return plugin->setParameterFromText (index, text.toStdString());
}

void Vst2HostedPlugin::prepare (double sampleRate, int maximumBlockSize)
{
    // VST2 has every bus enabled, so the plug-in may take more inputs than the stereo pair
    // (a sidechain); those stay silent.
    inputs.setSize (juce::jmax (2, plugin->numInputs()), maximumBlockSize);
    outputs.setSize (plugin->numOutputs(), maximumBlockSize);
    // Cleared once here because process only overwrites channels 0 and 1, which leaves any extra
    // channels at zero for the whole render.
    inputs.clear();
    // A render runs faster than real time, and the plug-in is told so, as a host's bounce does.
    plugin->setOffline (true);
    plugin->prepare (sampleRate, maximumBlockSize);
}

void Vst2HostedPlugin::release()
{
    plugin->release();
}

void Vst2HostedPlugin::setTransportPlaying (bool playing)
{
    plugin->setTransportPlaying (playing);
}

void Vst2HostedPlugin::process (juce::AudioBuffer<float>& stereoBlock)
{
    const auto numSamples = stereoBlock.getNumSamples();
    // Blocks may be shorter than the size given to prepare but not longer, because the scratch
    // buffers hold no more samples.
    jassert (numSamples <= inputs.getNumSamples());

    for (int c = 0; c < 2; ++c)
        inputs.copyFrom (c, 0, stereoBlock, c, 0, numSamples);

    // The const_casts adapt JUCE's pointer array to the float** the VST2 call takes; every input
    // channel is passed, including the silent extras.
    plugin->process (const_cast<float**> (inputs.getArrayOfWritePointers()),
                     const_cast<float**> (outputs.getArrayOfWritePointers()), numSamples);

    for (int c = 0; c < 2; ++c)
        stereoBlock.copyFrom (c, 0, outputs, c, 0, numSamples);
}
