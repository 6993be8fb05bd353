#pragma once

#include <gtest/gtest.h>

#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/ScriptedChooser.h"

// A real processor (its preset folder under the test's temporary HOME) with the store's dialog
// scripted, a theme manager on "Change Colour", and a stand-in for the editor at its middle size
// holding an empty preset strip across its top, where the panels under test are placed.
struct PresetPanelFixture : testing::Test
{
    SaldenoStudioTarnholmAudioProcessor processor;
    PresetFileStore& store = *processor.getPresetStore();
    ScriptedChooser* chooser = nullptr;
    GestureRecorder host { processor };
    juce::Component editor;
    juce::Component strip;
    std::unique_ptr<ThemeManager> themes;

    PresetPanelFixture()
    {
        auto scripted = std::make_unique<ScriptedChooser>();
        chooser = scripted.get();
        store.setFileChooser (std::move (scripted));

        editor.setSize (1288, 719);
        editor.addAndMakeVisible (strip);
        strip.setBounds (0, 0, 1288, 122);
        newThemeManager();
    }

    // Themed components register for life: a panel built anew needs a new manager, as in a new editor.
    void newThemeManager()
    {
        themes.reset();
        themes = std::make_unique<ThemeManager> (&editor, &parameter (ParameterIndex::changeColour));
    }

    juce::RangedAudioParameter& parameter (int index) { return *processor.getParameterList()->at ((size_t) index); }

    void setTheme (int theme)
    {
        auto& colour = parameter (ParameterIndex::changeColour);
        colour.setValueNotifyingHost (colour.convertTo0to1 ((float) theme));
    }

    juce::File root() const { return store.getRootFolder(); }

    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (auto* p : *processor.getParameterList())
            values.push_back (p->getValue());
        return values;
    }

    // Gives every parameter a value of its own, away from any preset's.
    void setDistinctValues (float seed)
    {
        for (int i = 0; i < ParameterIndex::count; ++i)
            if (i != ParameterIndex::changeColour)
                parameter (i).setValueNotifyingHost (std::fmod (seed + 0.0137f * (float) i, 1.0f));
    }

    static std::vector<float> valuesInFile (const juce::File& file)
    {
        std::vector<float> values;
        const auto parsed = juce::JSON::parse (file.loadFileAsString());
        if (auto* array = parsed.getArray())
            for (const auto& v : *array)
                values.push_back ((float) (double) v);
        return values;
    }
};
