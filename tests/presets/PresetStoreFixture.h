#pragma once

#include <gtest/gtest.h>

#include "presets/FactoryPresetTables.h"
#include "presets/PresetFileStore.h"
#include "tests/support/ParameterHost.h"
#include "tests/support/ScriptedChooser.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <string>

// Stores half of what it is asked to and reports success, as a network share or a FUSE file
// system may.
struct HalvingWriter : PresetFileWriter
{
    bool write (const juce::File& file, const void* data, size_t numBytes) override
    {
        return PresetFileWriter::write (file, data, numBytes / 2);
    }
};

// Writes the whole file but cannot rename it over the preset, as some network shares and FUSE
// file systems cannot; counts the renames asked for.
struct RenameRefusingWriter : PresetFileWriter
{
    explicit RenameRefusingWriter (int& renamesToCount) : renames (renamesToCount) {}

    bool replace (const juce::File&, const juce::File&) override
    {
        ++renames;
        return false;
    }

    int& renames;
};

// A store on a bare parameter tree in a Documents folder of its own, with the callbacks recorded.
struct PresetStoreFixture : testing::Test
{
    TemporaryHome home;
    ParameterHost host;
    juce::String targetFolder { "Short" };
    juce::String openSaveDir;
    std::unique_ptr<PresetFileStore> store;
    ScriptedChooser* chooser = nullptr;
    juce::StringArray names;
    std::vector<int> slots;

    PresetStoreFixture()
    {
        openSaveDir = root().getChildFile ("Short").getFullPathName();
        makeStore();
    }

    void makeStore()
    {
        store.reset();
        store = std::make_unique<PresetFileStore> ("SaldenoStudio_Quellary", &host.parameterList, &targetFolder, &openSaveDir);
        store->setPresetNameCallback ([this] (juce::String text) { names.add (text); });
        store->setFavouriteSlotCallback ([this] (int slot) { slots.push_back (slot); });
        auto scripted = std::make_unique<ScriptedChooser>();
        chooser = scripted.get();
        store->setFileChooser (std::move (scripted));
    }

    juce::File documents() const { return juce::File (juce::String (home.documents().string())); }
    juce::File root() const { return documents().getChildFile ("SaldenoStudio_Quellary"); }
    juce::File category (const char* name) const { return root().getChildFile (name); }

    static const FactoryPresetTables::PresetTable& chord (int group, const char* name)
    {
        return *FactoryPresetTables::chordPresetTables (group)[FactoryPresetTables::chordPresetNames().indexOf (name)];
    }

    // A preset whose values differ from parameter to parameter.
    static PresetFileStore::PresetValues distinctValues (double seed)
    {
        PresetFileStore::PresetValues values;
        for (int i = 0; i < ParameterIndex::count; ++i)
            values.add (std::fmod (seed + i * 0.0137, 1.0));
        return values;
    }

    static void writePreset (const juce::File& file, const PresetFileStore::PresetValues& values)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (juce::JSON::toString (juce::var (values))));
    }

    // Sets every parameter to one value (stepped ones snap to a step) and keeps what they hold.
    void setAll (float value)
    {
        for (auto* p : host.parameterList)
            p->setValue (value);
        held = currentValues();
    }

    // Bytes as they are, not as a juce::String would make of them. The path is taken as the
    // system's own bytes, so that a test can name files in no encoding at all.
    static void writeBytes (const std::string& path, const std::string& bytes)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), (std::streamsize) bytes.size());
        ASSERT_TRUE (out.good()) << path;
    }

    static std::string bytesAt (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    std::vector<float> held;

    std::vector<float> currentValues() const
    {
        std::vector<float> values;
        for (auto* p : host.parameterList)
            values.push_back (p->getValue());
        return values;
    }

    // The parameters hold the preset as each parameter takes it (clamped, snapped to its steps).
    void expectApplied (const PresetFileStore::PresetValues& values)
    {
        ASSERT_EQ (values.size(), ParameterIndex::count);
        for (int i = 0; i < ParameterIndex::count; ++i)
        {
            auto& p = host.parameter (i);
            const auto expected = p.convertTo0to1 (p.convertFrom0to1 ((float) (double) values[i]));
            EXPECT_NEAR (p.getValue(), expected, 1.0e-6) << parameterNameForIndex (i);
        }
    }

    juce::StringArray fileNames (const juce::StringArray& paths) const
    {
        juce::StringArray result;
        for (const auto& path : paths)
            result.add (juce::File (path).getFileName());
        return result;
    }
};
