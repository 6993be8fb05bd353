#pragma once

#include <juce_core/juce_core.h>

#include "tools/offline_host/HostedPlugin.h"

// What one run of the offline host does, read from its command line.
struct OfflineHostOptions
{
    // One --set (a normalised value) or --set-text (a value as the plug-in writes it).
    struct ParameterSetting
    {
        juce::String name;
        juce::String value;
        bool asText = false;
    };

    HostedPlugin::Format format = HostedPlugin::Format::vst3;
    juce::File plugin;
    juce::File input;      // none: the built-in demo signal
    juce::File output;
    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    int blockSize = 512;
    double warmupSeconds = 0.0;
    std::vector<ParameterSetting> settings;
    bool showHelp = false;

    // Reads the arguments (without the program name); a failed Result says what is wrong.
    static juce::Result parse (const juce::StringArray& arguments, OfflineHostOptions& options);

    static juce::String helpText();

    // Where the install script puts each deliverable.
    static juce::File installedPlugin (HostedPlugin::Format format);
};
