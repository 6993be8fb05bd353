/*
 * Loads the built VST3 as JUCE's VST3 hosting does: describe() scans the artefact, and create()
 * turns what it found into an instance at the given rate and block size.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/PluginArtefacts.h"

// The built VST3 loaded through JUCE's VST3 hosting, as a DAW loads it.
namespace Vst3Instance
{
    inline std::unique_ptr<juce::PluginDescription> describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, PluginArtefacts::vst3ToScan().getFullPathName());
        // Zero types and several types both give null, so create() returns null rather than
        // choosing one.
        return types.size() == 1 ? std::make_unique<juce::PluginDescription> (*types.getFirst()) : nullptr;
    }

    inline std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto description = describe();
        if (description == nullptr)
            return nullptr;

        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
        // A creation error becomes a test failure carrying JUCE's message, but the instance, null
        // or not, is still returned.
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }
}
