/*
 * Sends loading to the format's own subclass after a shared existence check. It also finds a
 * parameter by name: first by its exact host name, then by a lower-case, blank-free form of that
 * name.
 */
#include "tools/offline_host/HostedPlugin.h"

#include "tools/offline_host/Vst2HostedPlugin.h"
#include "tools/offline_host/Vst3HostedPlugin.h"

namespace
{
    juce::String idForm (const juce::String& name)
    {
        return name.toLowerCase().removeCharacters (" ");
    }
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (Format format, const juce::File& file,
                                                  double sampleRate, int blockSize, juce::String& error)
{
    if (! file.exists())
    {
        error = "No plug-in at " + file.getFullPathName();
        return nullptr;
    }

    // The VST2 loader is given only the file; the rate and block size reach the plug-in through
    // prepare.
    if (format == Format::vst2)
        return Vst2HostedPlugin::load (file, error);

    return Vst3HostedPlugin::load (file, sampleRate, blockSize, error);
}

juce::String HostedPlugin::formatName (Format format)
{
    return format == Format::vst2 ? "VST2" : "VST3";
}

int HostedPlugin::findParameter (const juce::String& name) const
{
    const auto count = getNumParameters();

    for (int i = 0; i < count; ++i)
        if (getParameterName (i) == name)
            return i;

    // This pass runs only when no exact name matched, so an exact match always wins over a
    // parameter whose blank-free, lower-case form also matches.
    const auto wanted = idForm (name);

    for (int i = 0; i < count; ++i)
        if (idForm (getParameterName (i)) == wanted)
            return i;

    return -1;
}
