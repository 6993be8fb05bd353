#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "tools/offline_host/HostedPlugin.h"

// A VST3 plug-in loaded through JUCE's VST3 hosting, fed by a transport at 120 bpm that plays
// unless told to stand still.
class Vst3HostedPlugin : public HostedPlugin
{
public:
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    // What JUCE's VST3 hosting is given for a bundle: the bundle itself, except on Windows, where
    // it opens only the module file inside (Contents/x86_64-win).
    static juce::File moduleToScan (const juce::File& bundle);

    ~Vst3HostedPlugin() override;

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
    void setTransportPlaying (bool playing) override { transport.setPlaying (playing); }

    juce::AudioPluginInstance& getInstance() { return *instance; }

private:
    class Transport : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;
        void start (double rate) { sampleRate = rate; samplePosition = 0; }
        void setPlaying (bool shouldPlay) { playing = shouldPlay; }
        void advance (int numSamples) { samplePosition += playing ? numSamples : 0; }

    private:
        double sampleRate = 44100.0;
        juce::int64 samplePosition = 0;
        bool playing = true;
    };

    explicit Vst3HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Transport transport;
    juce::AudioBuffer<float> channels;
    juce::MidiBuffer midi;
    bool prepared = false;
};
