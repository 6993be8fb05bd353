#pragma once

#include <juce_core/juce_core.h>

// One category of chord presets ("Short", "Mid" or "Long"): its preset names and its folder,
// which is the root's child of the same name.
class QuickPresetGroup
{
public:
    QuickPresetGroup (juce::String groupName, juce::StringArray names);

    const juce::String& getName() const noexcept { return name; }
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }

    juce::File getFolder (const juce::File& root) const;
    bool folderExists (const juce::File& root) const;
    // Creates the folder with any missing parents; false when it could not be made.
    bool createFolder (const juce::File& root) const;

private:
    juce::StringArray presetNames;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickPresetGroup)
};
