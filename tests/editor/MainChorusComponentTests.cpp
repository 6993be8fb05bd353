#include <gtest/gtest.h>

#include "editor/MainChorusComponent.h"
#include "tests/editor/StageFixture.h"
#include "tests/support/GestureRecorder.h"

// The main panel: its layout, the focused person and the bypass memory of MIDI mode.
TEST (MainChorusLayout, PlacesEveryChildAtTheMiddleSize)
{
    const auto l = MainChorusComponent::layoutFor (1288, 719);
    using R = juce::Rectangle<int>;

    const std::pair<const char*, std::pair<R, R>> rows[] = {
        { "person panels", { l.personPanels, { 347, 554, 772, 151 } } },
        { "stage", { l.stage, { 115, 115, 1056, 445 } } },
        { "IN scale", { l.inScale, { 2, 154, 42, 368 } } },
        { "OUT scale", { l.outScale, { 1163, 154, 42, 368 } } },
        { "IN slider", { l.inSlider, { 39, 132, 40, 414 } } },
        { "OUT slider", { l.outSlider, { 1200, 132, 40, 414 } } },
        { "input meter", { l.inputMeter, { 77, 152, 45, 373 } } },
        { "output meter", { l.outputMeter, { 1239, 152, 45, 373 } } },
        { "corner menu", { l.cornerMenu, { 36, 589, 291, 89 } } },
        { "dry/wet block", { l.dryWet, { 1153, 571, 141, 141 } } },
        { "Midi button", { l.midiButton, { 911, 657, 22, 22 } } },
        { "high-pass button", { l.hightpassButton, { 44, 557, 29, 29 } } },
    };

    for (const auto& [name, rects] : rows)
        EXPECT_EQ (rects.first, rects.second) << name;
}

TEST (MainChorusLayout, ScalesTheStageAndKnobPanelsWithTheEditor)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> stage, personPanels;
    };

    const Case cases[] = {
        { 1030, 575, { 92, 92, 844, 356 }, { 278, 443, 618, 121 } },
        { 1288, 719, { 115, 115, 1056, 445 }, { 347, 554, 772, 151 } },
        { 1674, 934, { 150, 149, 1372, 578 }, { 451, 719, 1004, 196 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto l = MainChorusComponent::layoutFor (c.width, c.height);
        EXPECT_EQ (l.stage, c.stage);
        EXPECT_EQ (l.personPanels, c.personPanels);
    }
}

class MainPanel : public StageFixture
{
protected:
    std::unique_ptr<MainChorusComponent> makePanel()
    {
        auto panel = std::make_unique<MainChorusComponent> (processor.getParameterList(), processor.getFocusId(),
                                                            processor.inputRmsLevels, processor.outputRmsLevels,
                                                            processor.inputPeakLevels, processor.outputPeakLevels,
                                                            processor.getSavedBypass(), &themeManager);
        themeManager.updateTheme();
        panel->setBounds (0, 0, 1288, 719);
        return panel;
    }

    int& sharedFocus() { return *processor.getFocusId(); }
};

TEST_F (MainPanel, SelectingAPersonSharesTheFocus)
{
    sharedFocus() = 3;
    auto panel = makePanel();
    EXPECT_EQ (panel->getShownPanel(), 3);
    EXPECT_EQ (panel->getStage().getBounds(), juce::Rectangle<int> (115, 115, 1056, 445));

    struct Case
    {
        int selected, shown;
    };

    // Indices that name no person, possible only from a damaged state, show the first person.
    const Case cases[] = { { 5, 5 }, { 5, 5 }, { 0, 0 }, { -1, 0 }, { 6, 6 }, { 7, 0 }, { 1000, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        sharedFocus() = 2;
        panel->selectPerson (c.selected);
        EXPECT_EQ (panel->getShownPanel(), c.shown);
        EXPECT_EQ (sharedFocus(), c.shown);
    }

    // The corner menu's choice also moves the stage's frame.
    panel->cornerMenuSelected (4);
    auto& stage = panel->getStage();
    EXPECT_EQ (sharedFocus(), 4);
    EXPECT_TRUE (stage.getFocusFrame().getBounds().contains (stage.getPerson (4).getBounds()));
    panel->cornerMenuSelected (1000);
    EXPECT_EQ (sharedFocus(), 0);
    EXPECT_TRUE (stage.getFocusFrame().getBounds().contains (stage.getPerson (0).getBounds()));
}

TEST_F (MainPanel, OpensOnAPersonEvenWhenTheSavedFocusNamesNone)
{
    for (const auto damaged : { -1, 7, 1000 })
    {
        SCOPED_TRACE (damaged);
        sharedFocus() = damaged;
        auto panel = makePanel();
        EXPECT_EQ (panel->getShownPanel(), 0);
        EXPECT_EQ (sharedFocus(), 0);
    }
}

TEST_F (MainPanel, MidiModeKeepsTheBypassStatesAndGivesThemBack)
{
    auto panel = makePanel();
    auto* midi = parameter (ParameterIndex::midi);
    const auto bypass = [this] (int k) { return personParameter (k, ParameterIndex::bypass); };

    for (int k = 0; k < 7; ++k)
        setNormalised (bypass (k), (k == 1 || k == 4) ? 1.0f : 0.0f);

    setNormalised (midi, 1.0f);
    panel->midiModeChanged();
    const auto* saved = processor.getSavedBypass();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (saved[k], k == 1 || k == 4) << k;

    // Meanwhile the engine (or anyone) changes the bypass parameters; they are left alone here.
    for (int k = 0; k < 7; ++k)
        setNormalised (bypass (k), (k % 2 == 0) ? 1.0f : 0.0f);

    GestureRecorder recorder (processor);
    setNormalised (midi, 0.0f);
    recorder.clear();
    panel->midiModeChanged();

    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (bypass (k)->getValue(), (k == 1 || k == 4) ? 1.0f : 0.0f);
        EXPECT_EQ (recorder.values (bypass (k)).size(), 1u);
        EXPECT_EQ (recorder.count (GestureRecorder::Kind::begin, bypass (k)), 0);
    }
}
