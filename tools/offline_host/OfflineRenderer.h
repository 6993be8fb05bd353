#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "tools/offline_host/HostedPlugin.h"
#include "tools/offline_host/OfflineHostOptions.h"

#include <functional>

// Renders audio through a loaded plug-in block by block, pumping the message loop as it goes
// (parameter callbacks and a reverb's impulse-response loader are asynchronous), and runs a
// whole offline-host job: load, set parameters, warm up, render, write the WAV file.
class OfflineRenderer
{
public:
    using Log = std::function<void (const juce::String&)>;

    // Prepares `plugin` at this rate and block size.
    OfflineRenderer (HostedPlugin& plugin, double sampleRate, int blockSize);
    ~OfflineRenderer();

    // Sets each parameter by name in order; fails on the first unknown name or unreadable value.
    juce::Result applySettings (const std::vector<OfflineHostOptions::ParameterSetting>& settings, const Log& log = {});

    // Processes this much audio as silence, always in the same number of blocks, over at least
    // this many seconds of real time, while pumping messages, with the transport standing still.
    void warmUp (double seconds);

    // The plug-in's output for a stereo input of any length.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input);

    // Runs one job; the log receives progress lines.
    static juce::Result run (const OfflineHostOptions& options, const Log& log = {});

    static juce::Result readAudioFile (const juce::File& file, juce::AudioBuffer<float>& stereo, double& sampleRate);
    static juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

    // Dispatches waiting messages for about this long (at least one pass).
    static void pumpMessages (int milliseconds);

private:
    HostedPlugin& plugin;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> block;
};
