/*
 * Tests the main panel: the static layoutFor, which places every child for an editor size, and a
 * live MainChorusComponent built by the MainPanel fixture. The panel is given the processor's
 * parameters, shared focus index, level arrays and saved bypass array. The shown person is one int
 * shared with the processor. Selecting a person, from code, the corner menu or a SELECT cell,
 * writes that int, shows only that person's knob panel and moves the stage's focus frame; an index
 * outside 0…6 falls back to person 0. Turning MIDI mode on copies the seven bypass parameters into
 * the saved array, and turning it off writes them back in one gesture.
 */
#include <gtest/gtest.h>

#include "editor/main_panel/MainChorusComponent.h"
#include "tests/editor/StageFixture.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MouseEvents.h"

// The main panel: its layout, the focused person and the bypass memory of MIDI mode.
TEST (MainChorusLayout, PlacesEveryChildAtTheMiddleSize)
{
    // 1288 × 719 is the middle size; every rectangle below is in editor pixels.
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

    // The small and large sizes are about 0.8 and 1.3 times the middle one (1030/1288, 1674/1288);
    // the stage and the knob panels scale with them, up to rounding.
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
    // Each panel gets a theme manager of its own that outlives it, as in the editor: themed
    // components register for life, so a manager must never notify a panel that is gone.
    std::unique_ptr<MainChorusComponent> makePanel()
    {
        auto& manager = *panelThemes.emplace_back (std::make_unique<ThemeManager> (nullptr, parameter (ParameterIndex::changeColour)));
        auto panel = std::make_unique<MainChorusComponent> (processor.getParameterList(), processor.getFocusId(),
                                                            processor.inputRmsLevels, processor.outputRmsLevels,
                                                            processor.inputPeakLevels, processor.outputPeakLevels,
                                                            processor.getSavedBypass(), &manager);
        // The theme is applied once the panel has registered its themed components with the
        // manager.
        manager.updateTheme();
        // The middle size, where layoutFor gives the rectangles the tests compare against.
        panel->setBounds (0, 0, 1288, 719);
        return panel;
    }

    // The same int the panel was given, so tests can both damage it and read the panel's writes.
    int& sharedFocus() { return *processor.getFocusId(); }

    std::vector<std::unique_ptr<ThemeManager>> panelThemes;
};

TEST_F (MainPanel, SelectingAPersonSharesTheFocus)
{
    // Set before construction: the panel opens on the saved focus.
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
        // The focus is reset to 2 before each case, so even selecting the person already shown (5
        // twice) must write it; 6 is the last valid index.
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
    // The corner-menu path also falls back to the first person for an index past the seven.
    panel->cornerMenuSelected (1000);
    EXPECT_EQ (sharedFocus(), 0);
    EXPECT_TRUE (stage.getFocusFrame().getBounds().contains (stage.getPerson (0).getBounds()));
}

TEST_F (MainPanel, OpensOnAPersonEvenWhenTheSavedFocusNamesNone)
{
    // -1, 7 and 1000 name no person; the panel opens on person 0 and writes 0 back into the shared
    // field.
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

    // Persons 1 and 4 bypassed, the other five not.
    for (int k = 0; k < 7; ++k)
        setNormalised (bypass (k), (k == 1 || k == 4) ? 1.0f : 0.0f);

    setNormalised (midi, 1.0f);
    // The test calls midiModeChanged itself after writing the parameter, then reads back, through
    // the processor, the array the panel was given.
    panel->midiModeChanged();
    const auto* saved = processor.getSavedBypass();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (saved[k], k == 1 || k == 4) << k;

    // Meanwhile the engine (or anyone) changes the bypass parameters; they are left alone here.
    for (int k = 0; k < 7; ++k)
        setNormalised (bypass (k), (k % 2 == 0) ? 1.0f : 0.0f);

    GestureRecorder recorder (processor);
    setNormalised (midi, 0.0f);
    // Cleared after the MIDI write, so only the panel's restoring edits are recorded.
    recorder.clear();
    panel->midiModeChanged();

    std::vector<const juce::AudioProcessorParameter*> bypasses;
    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (bypass (k)->getValue(), (k == 1 || k == 4) ? 1.0f : 0.0f);
        // Each of the seven gets exactly one write, even persons 3 and 4, whose current values
        // already match the saved states.
        EXPECT_EQ (recorder.values (bypass (k)).size(), 1u);
        bypasses.push_back (bypass (k));
    }

    // The seven states come back as one edit a host records: all gestures begin, the values are
    // written, all gestures end.
    EXPECT_TRUE (recorder.oneGestureAroundAll (bypasses));
}

TEST_F (MainPanel, PlacesTheControlsWhereTheLayoutSaysInTheirStackingOrder)
{
    auto panel = makePanel();
    const auto l = MainChorusComponent::layoutFor (1288, 719);

    // Panels 0 and 6 share the personPanels rectangle; only the focused one is visible.
    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        { &panel->getHightpassButton(), l.hightpassButton },
        { &panel->getPersonPanel (0), l.personPanels },
        { &panel->getPersonPanel (6), l.personPanels },
        { &panel->getStage(), l.stage },
        { &panel->getInScale(), l.inScale },
        { &panel->getOutScale(), l.outScale },
        { &panel->getInSlider(), l.inSlider },
        { &panel->getOutSlider(), l.outSlider },
        { &panel->getInputMeter(), l.inputMeter },
        { &panel->getOutputMeter(), l.outputMeter },
        { &panel->getCornerMenu(), l.cornerMenu },
        { &panel->getDryWet(), l.dryWet },
        { &panel->getMidiButton(), l.midiButton },
    };

    // Child indices must rise down the list, since a higher index draws above a lower one.
    int lastIndex = -1;
    for (const auto& [child, bounds] : placed)
    {
        SCOPED_TRACE (child->getBounds().toString());
        EXPECT_EQ (child->getBounds(), bounds);
        const auto index = panel->getIndexOfChildComponent (child);
        EXPECT_GT (index, lastIndex) << "bottom to top in construction order";
        lastIndex = juce::jmax (lastIndex, index);
    }

    // The gain thumbs reset to 0.1649 on a double click.
    for (auto* slider : { &panel->getInSlider(), &panel->getOutSlider() })
    {
        auto& thumb = slider->getSlider().getThumb();
        // Each gain goes to 0.6 first, so the double click's reset to 0.1649 shows.
        setNormalised (parameter (slider == &panel->getInSlider() ? ParameterIndex::inputGain : ParameterIndex::outputGain), 0.6f);
        thumb.mouseDoubleClick (MouseEvents::eventAt (thumb, thumb.getScreenBounds().getCentre(), MouseEvents::left));
    }
    EXPECT_FLOAT_EQ (parameter (ParameterIndex::inputGain)->getValue(), 0.1649f);
    EXPECT_FLOAT_EQ (parameter (ParameterIndex::outputGain)->getValue(), 0.1649f);
}

TEST_F (MainPanel, ShowsOnlyTheFocusedPersonsKnobsAndLightsItsSelectCell)
{
    sharedFocus() = 3;
    auto panel = makePanel();

    // Only the given person's panel is visible and only that person's SELECT cell is lit; cells
    // are looked up by column, and each column's person comes from the cell itself.
    auto expectFocusOn = [&] (int person)
    {
        for (int k = 0; k < 7; ++k)
        {
            EXPECT_EQ (panel->getPersonPanel (k).isVisible(), k == person) << "panel " << k;
            auto& cell = panel->getCornerMenu().getSelectCell (k);
            EXPECT_EQ (cell.isSelected(), cell.getPersonIndex() == person) << "column " << k;
        }
    };

    expectFocusOn (3);
    panel->selectPerson (3);
    expectFocusOn (3);

    // A SELECT cell chooses its person for the panel, the stage and the shared field.
    auto& cell = panel->getCornerMenu().getSelectCell (5);
    // Column 5 need not hold person 5, because columns follow the stage order, so the cell's own
    // index is used.
    const auto person = cell.getPersonIndex();
    MouseEvents::click (cell, cell.getScreenBounds().getCentre());
    expectFocusOn (person);
    EXPECT_EQ (sharedFocus(), person);
    auto& stage = panel->getStage();
    EXPECT_TRUE (stage.getFocusFrame().getBounds().contains (stage.getPerson (person).getBounds()));
}

TEST_F (MainPanel, TheCornerMenusColumnsFollowThePersonsOrderOnTheStage)
{
    spreadAtTheBack();
    auto panel = makePanel();
    auto& stage = panel->getStage();
    auto& corner = panel->getCornerMenu();

    auto expectSameOrder = [&]
    {
        for (int column = 0; column < 7; ++column)
        {
            const auto person = stage.getPersonAtPosition (column)->getIndex();
            EXPECT_EQ (corner.getSelectCell (column).getPersonIndex(), person) << "column " << column;
            EXPECT_EQ (corner.getPitchCell (column).getPersonIndex(), person) << "column " << column;
            EXPECT_EQ (corner.getBypassCell (column).getPersonIndex(), person) << "column " << column;
        }
    };

    expectSameOrder();
    place (0, 1.0f, 0.0f); // the first person walks to the right end
    place (6, 0.0f, 0.5f); // the last to the left, further forward
    // Position 6, the right end, now holds person 0 after its walk.
    EXPECT_EQ (stage.getPersonAtPosition (6)->getIndex(), 0);
    expectSameOrder();
}

TEST_F (MainPanel, TheMidiButtonsClickSavesTheBypassStates)
{
    auto panel = makePanel();
    for (int k = 0; k < 7; ++k)
        setNormalised (personParameter (k, ParameterIndex::bypass), k == 5 ? 1.0f : 0.0f);
    // MIDI starts off, so the click turns it on, and that change saves the bypass states; person 5
    // is the only one bypassed.
    setNormalised (parameter (ParameterIndex::midi), 0.0f);

    auto& button = panel->getMidiButton();
    MouseEvents::click (button, button.getScreenBounds().getCentre());

    EXPECT_TRUE (button.isOn());
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (processor.getSavedBypass()[k], k == 5) << k;
}
