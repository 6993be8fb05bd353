#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "tools/offline_host/Vst3HostedPlugin.h"

// The deliverables this build produced and the offline host, as the build hands them over.
namespace PluginArtefacts
{
    inline juce::File vst3Bundle()   { return juce::File (QUELLARY_VST3_PATH); }
    inline juce::File vst2Library()  { return juce::File (QUELLARY_VST2_PATH); }
    inline juce::File offlineHost()  { return juce::File (QUELLARY_OFFLINE_HOST_PATH); }

    // What a test hands JUCE's VST3 hosting for the bundle.
    inline juce::File vst3ToScan()   { return Vst3HostedPlugin::moduleToScan (vst3Bundle()); }

    // A plug-in format with the deliverable built for it.
    struct FormatCase
    {
        HostedPlugin::Format format;
        juce::File plugin;
    };

    // Both formats, for tests that run the same case through each.
    inline std::vector<FormatCase> bothFormats()
    {
        return { { HostedPlugin::Format::vst3, vst3Bundle() }, { HostedPlugin::Format::vst2, vst2Library() } };
    }
}
