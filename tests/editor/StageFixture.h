#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/stage/StageComponent.h"
#include "editor/theme/ThemeManager.h"
#include "parameters/ParameterLayout.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// A stage on its own over a real processor's parameters, with the calls it makes to its owner
// recorded. Parameters set here reach the persons at once, as on the message thread.
class StageFixture : public ::testing::Test
{
protected:
    StageFixture()
        : themeManager (nullptr, parameter (ParameterIndex::changeColour))
    {
        themeManager.updateTheme();
    }

    juce::RangedAudioParameter* parameter (int index) { return (*processor.getParameterList())[(size_t) index]; }
    juce::RangedAudioParameter* personParameter (int person, ParameterIndex::PersonOffset offset)
    {
        return &PersonParameters::of (*processor.getParameterList(), person)[offset];
    }

    void setNormalised (juce::RangedAudioParameter* p, float value) { p->setValueNotifyingHost (value); }

    void place (int person, float pan, float distance)
    {
        setNormalised (personParameter (person, ParameterIndex::pan), pan);
        setNormalised (personParameter (person, ParameterIndex::distance), distance);
    }

    // Spreads all seven persons along the back line, person k at pan k / 6.
    void spreadAtTheBack()
    {
        for (int k = 0; k < StageComponent::personCount; ++k)
            place (k, (float) k / 6.0f, 0.0f);
    }

    std::unique_ptr<StageComponent> makeStage()
    {
        return std::make_unique<StageComponent> (processor.getParameterList(),
                                                 [this] (int person) { selected.push_back (person); },
                                                 [this] (int a, int b) { reorders.emplace_back (a, b); },
                                                 &focusId,
                                                 &themeManager);
    }

    // A stage with a theme manager of its own, themed and laid out as an editor that opens lays
    // its stage out; the stage goes first, so no manager keeps a listener that is gone.
    struct ThemedStage
    {
        std::unique_ptr<ThemeManager> themes;
        std::unique_ptr<StageComponent> stage;
    };

    ThemedStage layOutAnotherStage (juce::Rectangle<int> bounds)
    {
        ThemedStage result;
        result.themes = std::make_unique<ThemeManager> (nullptr, parameter (ParameterIndex::changeColour));
        result.stage = std::make_unique<StageComponent> (processor.getParameterList(), [] (int) {}, [] (int, int) {}, &focusId,
                                                         result.themes.get());
        result.themes->updateTheme();
        result.stage->setBounds (bounds);
        return result;
    }

    SaldenoStudioTarnholmAudioProcessor processor;
    ThemeManager themeManager;
    int focusId = 0;
    std::vector<int> selected;
    std::vector<std::pair<int, int>> reorders;
};
