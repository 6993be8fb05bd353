#pragma once

#include <juce_core/juce_core.h>

// The chord presets built into the plug-in: three timing groups ("Short", "Mid", "Long") of the
// same 23 chord shapes, each a list of 74 normalised parameter values in ParameterIndex order.
// Built once on first use and read-only afterwards, so any thread may read them.
namespace FactoryPresetTables
{
    using PresetTable = juce::Array<juce::var>;

    constexpr int groupCount = 3;
    constexpr int chordCount = 23;
    constexpr int factoryPresetCount = 5;

    // "Short", "Mid" and "Long": the groups' names, which are also their folders' names.
    const juce::StringArray& groupNames();

    // The 23 chord names, the same for every group, from "low_cluster" to "high_sus4".
    const juce::StringArray& chordPresetNames();

    // The group's 23 tables, entry i belonging to chord name i; group 0 "Short", 1 "Mid", 2 "Long".
    // Any other number gives an empty list.
    const juce::Array<const PresetTable*>& chordPresetTables (int group);

    // The table behind factory preset number 1 to 5, the defaults of the five favourite slots;
    // nullptr for any other number.
    const PresetTable* getFactoryPreset (int number);
}
