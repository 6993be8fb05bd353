/*
 * Declares the VST2 adapter, which can only be built through the static load; load may refuse a
 * library, so each instance holds a plug-in with at least two outputs.
 */
#pragma once

#include "tools/offline_host/HostedPlugin.h"
#include "tools/vst2host/Vst2Plugin.h"

// A VST2 plug-in loaded through our own VST2 host.
class Vst2HostedPlugin : public HostedPlugin
{
public:
    static std::unique_ptr<HostedPlugin> load (const juce::File& library, juce::String& error);

    juce::String getName() const override;
    juce::String getVendor() const override;

    int getNumParameters() const override;
    juce::String getParameterName (int index) const override;
    float getParameter (int index) const override;
    juce::String getParameterText (int index) const override;
    void setParameter (int index, float normalisedValue) override;
    bool setParameterFromText (int index, const juce::String& text) override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void process (juce::AudioBuffer<float>& stereoBlock) override;
    void setTransportPlaying (bool playing) override;

private:
    // Private, so instances come only from load and only after its checks.
    explicit Vst2HostedPlugin (std::unique_ptr<Vst2Plugin>);

    std::unique_ptr<Vst2Plugin> plugin;
    // Scratch buffers sized by prepare and reused by process for every block.
    juce::AudioBuffer<float> inputs, outputs;
};
