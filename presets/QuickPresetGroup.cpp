/*
 * Finds a group's folder as the named child of whatever root each call passes in, and checks for
 * it or creates it there; nothing about the root is kept between calls.
 */
#include "presets/QuickPresetGroup.h"

QuickPresetGroup::QuickPresetGroup (juce::String groupName, juce::StringArray names)
    : presetNames (std::move (names)), name (std::move (groupName))
{
}

juce::File QuickPresetGroup::getFolder (const juce::File& root) const
{
    return root.getChildFile (name);
}

bool QuickPresetGroup::folderExists (const juce::File& root) const
{
    return getFolder (root).exists();
}

bool QuickPresetGroup::createFolder (const juce::File& root) const
{
    return getFolder (root).createDirectory().wasOk();
}
