/*
 * Tests the quick-preset panel's slots against the preset store, processor and editor strip that
 * PresetPanelFixture supplies. Each test builds a panel with openPanel, which ties it to the
 * processor's shared activation index and to a fresh theme manager. It then drives slots with
 * synthetic mouse presses and with direct timerCallback calls, so hold timing is counted in ticks
 * rather than real time. Results are read back as the lit pattern of all slots, the activation
 * index, parameter values, the favourite files on disk and the names the store reports through its
 * callback.
 */
#include "editor/preset_strip/QuickPresetPanelComponent.h"
#include "tests/editor/PresetPanelFixture.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    // The panel is held by unique_ptr so one test can destroy and rebuild it, as an editor closing
    // and reopening would, while the store, processor and names persist across panels.
    struct QuickPresets : PresetPanelFixture
    {
        std::unique_ptr<QuickPresetPanelComponent> panel;
        juce::StringArray names;

        QuickPresets()
        {
            // The callback is set once and outlives every panel, so names records what the store
            // reports whether or not a panel is open; tests clear it just before the action they
            // check.
            store.setPresetNameCallback ([this] (juce::String name) { names.add (name); });
        }

        void openPanel()
        {
            // The old panel and theme manager are torn down before new ones are made, so reopening
            // never leaves two panels in the strip.
            closePanel();
            newThemeManager();
            // The panel gets the processor's activation index itself, not a copy of its value; the
            // tests read that same index back through activationIndex to see what the panel chose.
            panel = std::make_unique<QuickPresetPanelComponent> (&store, processor.getPresetActivationIndex(), themes.get());
            strip.addAndMakeVisible (*panel);
            panel->setBounds (669, 41, 183, 100);
            themes->updateTheme();
        }

        // As the editor closes: the panel, then the theme manager.
        void closePanel()
        {
            // The panel goes first because it was built with a raw pointer to the theme manager,
            // which must still exist while the panel is destroyed.
            panel.reset();
            themes.reset();
        }

        int activationIndex() { return *processor.getPresetActivationIndex(); }

        std::vector<bool> litSlots()
        {
            std::vector<bool> lit;
            // One entry per slot in slot order, so the result compares directly with only (k).
            for (int k = 0; k < QuickPresetPanelComponent::slotCount; ++k)
                lit.push_back (panel->getSlot (k).isLit());
            return lit;
        }

        // Builds the expected lit pattern with slot k alone lit; any k outside the slots, such as
        // -1 or 9, gives all dark, which is how the tests say that no slot is lit.
        static std::vector<bool> only (int k)
        {
            std::vector<bool> lit (QuickPresetPanelComponent::slotCount, false);
            if (k >= 0 && k < QuickPresetPanelComponent::slotCount)
                lit[(size_t) k] = true;
            return lit;
        }

        // Calling timerCallback directly makes each tick exactly one timer step, so the hold
        // timings below are deterministic; zero ticks does nothing.
        void tick (QuickPresetComponent& slot, int ticks)
        {
            for (int i = 0; i < ticks; ++i)
                slot.timerCallback();
        }

        // Favourites are numbered from 1: slot k stores to and recalls from favourite (k + 1), so
        // slot 4 writes favourite (5), reported as "Favorites_5".
        juce::File favourite (int number) { return store.getFavouriteFile (number); }

        // What the parameters hold after a preset's values went through their ranges.
        void expectParametersHold (const std::vector<float>& values)
        {
            ASSERT_EQ (values.size(), (size_t) ParameterIndex::count);
            for (int i = 0; i < ParameterIndex::count; ++i)
            {
                auto& p = parameter (i);
                // Each file value is passed from 0..1 into the parameter's range and back, which
                // snaps it as the parameter would, so a recalled preset is compared with the
                // snapped value and not the raw one; << i names the failing parameter.
                EXPECT_NEAR (p.getValue(), p.convertTo0to1 (p.convertFrom0to1 (values[(size_t) i])), 1.0e-6f) << i;
            }
        }
    };
}

TEST_F (QuickPresets, LayoutAtTheMiddleSize)
{
    openPanel();
    // The caption starts at y -6, above the panel's own top edge.
    EXPECT_EQ (panel->getCaptionLabel().getBounds(), juce::Rectangle<int> (0, -6, 183, 26));
    EXPECT_FLOAT_EQ (panel->getCaptionLabel().getFont().getHeight(), 20.0f);
    EXPECT_EQ (panel->getHintLabel().getBounds(), juce::Rectangle<int> (0, 54, 183, 25));
    EXPECT_FLOAT_EQ (panel->getHintLabel().getFont().getHeight(), 12.0f);

    // Slots step by 39 pixels, a 26-pixel slot plus a 13-pixel gap; the last ends at 156 + 26 =
    // 182, inside the 183-wide panel.
    const int xs[] = { 0, 39, 78, 117, 156 };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (panel->getSlot (k).getBounds(), juce::Rectangle<int> (xs[k], 23, 26, 26)) << k;
}

TEST_F (QuickPresets, OpeningLightsTheSavedSlotWithoutLoading)
{
    struct Case { int saved; int afterwards; std::vector<bool> lit; };
    // A saved index in range lights its slot; -7 is rewritten to -1 with nothing lit; 9 is kept as
    // it is yet lights nothing, since only (9) is all dark.
    const Case cases[] = {
        { 3, 3, only (3) },
        { -7, -1, only (-1) },
        { 9, 9, only (-1) },
        { 0, 0, only (0) },
    };

    setDistinctValues (0.3f);
    const auto before = parameterValues();

    // In every case opening only shows the selection: no parameter moves and the store reports no
    // name.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.saved);
        *processor.getPresetActivationIndex() = c.saved;
        names.clear();
        openPanel();
        EXPECT_EQ (activationIndex(), c.afterwards);
        EXPECT_EQ (litSlots(), c.lit);
        EXPECT_EQ (parameterValues(), before);
        EXPECT_TRUE (names.isEmpty());
    }
}

TEST_F (QuickPresets, HoldingBlinksThenStoresOnRelease)
{
    openPanel();
    SyntheticMouse mouse (editor);
    auto& slot = panel->getSlot (4);
    setDistinctValues (0.6f);
    const auto held = parameterValues();
    names.clear();

    // The ticks at which the slot changes, from the press on: slow, then fast.
    const std::map<int, bool> changes { { 0, true }, { 5, false }, { 12, true }, { 17, false }, { 24, true }, { 29, false },
                                        { 36, true }, { 38, false }, { 39, true }, { 41, false }, { 42, true } };

    mouse.press (slot, { 13, 13 });
    bool expected = true;
    // Step 0 checks the state right after the press, before any tick, so t always equals the ticks
    // since the press.
    for (int t = 0; t <= 66; ++t)
    {
        SCOPED_TRACE (t);
        if (t > 0)
            tick (slot, 1);
        // The expected state carries over from tick to tick until the next entry in changes.
        if (auto change = changes.find (t); change != changes.end())
            expected = change->second;
        EXPECT_EQ (slot.isLit(), expected);

        // From tick 43 the hold already counts as a store: slot 4 alone is lit and the index is 4
        // before the button is released.
        if (t >= 43)
        {
            EXPECT_EQ (litSlots(), only (4));
            EXPECT_EQ (activationIndex(), 4);
        }
    }

    // Nothing was loaded during the hold.
    EXPECT_EQ (parameterValues(), held);
    EXPECT_TRUE (names.isEmpty());

    // Only the release writes the file, with the values held during the hold, and reports the
    // favourite's name once.
    mouse.release (slot, { 13, 13 });
    EXPECT_EQ (valuesInFile (favourite (5)), held);
    EXPECT_EQ (names, juce::StringArray ({ "Favorites_5" }));
    EXPECT_FALSE (slot.isHolding());
}

TEST_F (QuickPresets, ReleaseTimeDecidesBetweenRecallNothingAndStore)
{
    enum class Outcome { recall, nothing, stored };
    struct Case { int ticks; Outcome outcome; };
    // Releasing after 0 to 5 ticks recalls, after 6 to 42 does nothing, and after 43 or more
    // stores, so the bounds of each band are tried.
    const Case cases[] = { { 0, Outcome::recall }, { 5, Outcome::recall }, { 6, Outcome::nothing },
                           { 16, Outcome::nothing }, { 42, Outcome::nothing }, { 43, Outcome::stored } };

    openPanel();
    SyntheticMouse mouse (editor);
    auto& slot = panel->getSlot (2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ticks);
        // Each case sets different values, so a store or a recall shows up as a change in the file
        // or in the parameters.
        setDistinctValues (0.05f * (float) c.ticks);
        const auto before = parameterValues();
        const auto favouriteBefore = favourite (3).loadFileAsString();
        // Lighting slot 0 first lets the nothing case prove that the selection stayed on slot 0
        // while recall and store move it to slot 2.
        panel->highlightSlot (0);
        names.clear();

        mouse.press (slot, { 13, 13 });
        tick (slot, c.ticks);
        mouse.release (slot, { 13, 13 });

        switch (c.outcome)
        {
            case Outcome::recall:
                // A recall writes the parameters from favourite (3) without changing the file.
                expectParametersHold (valuesInFile (favourite (3)));
                EXPECT_EQ (favourite (3).loadFileAsString(), favouriteBefore);
                EXPECT_EQ (names, juce::StringArray ({ "Favorites_3" }));
                EXPECT_EQ (litSlots(), only (2));
                EXPECT_EQ (activationIndex(), 2);
                break;

            case Outcome::nothing:
                // Nothing: the blinking left slot 2 dark again and everything else as it was.
                EXPECT_EQ (parameterValues(), before);
                EXPECT_EQ (favourite (3).loadFileAsString(), favouriteBefore);
                EXPECT_TRUE (names.isEmpty());
                EXPECT_FALSE (slot.isLit());
                EXPECT_TRUE (panel->getSlot (0).isLit());
                EXPECT_EQ (activationIndex(), 0);
                break;

            case Outcome::stored:
                // A store writes the parameters to the file and leaves the parameters themselves
                // unchanged.
                EXPECT_EQ (valuesInFile (favourite (3)), before);
                EXPECT_EQ (parameterValues(), before);
                EXPECT_EQ (litSlots(), only (2));
                EXPECT_EQ (activationIndex(), 2);
                break;
        }
    }
}

TEST_F (QuickPresets, StoreReportsLightTheirSlotOrNone)
{
    openPanel();

    // A favourite file opened through the dialog is reported as its slot.
    chooser->answer = favourite (2);
    store.openPreset();
    EXPECT_EQ (litSlots(), only (1));
    EXPECT_EQ (activationIndex(), 1);

    // Any other file, opened or saved, is reported as 5: all go dark and no favourite is chosen,
    // so a reopened editor lights none either.
    const juce::File others[] = { root().getChildFile ("Short").getChildFile ("high_dim.sdnch"),
                                  root().getChildFile ("Mid").getChildFile ("mine.sdnch") };
    chooser->answer = others[0];
    store.openPreset();
    EXPECT_EQ (litSlots(), only (-1));
    EXPECT_EQ (activationIndex(), -1);
    // A reopened panel reads the index the store left at -1, so it lights nothing as well.
    openPanel();
    EXPECT_EQ (litSlots(), only (-1));

    // Lighting slot 3 by hand first shows that the save darkens a lit slot too.
    panel->highlightSlot (3);
    chooser->answer = others[1];
    store.savePresetAs();
    EXPECT_TRUE (others[1].existsAsFile());
    EXPECT_EQ (litSlots(), only (-1));
    EXPECT_EQ (activationIndex(), -1);

    panel->highlightSlot (2);
    // Clearing the selection sets the index to -1 as well as darkening the slots.
    panel->clearSelection();
    EXPECT_EQ (activationIndex(), -1);
    EXPECT_EQ (litSlots(), only (-1));
}

TEST_F (QuickPresets, AStoreThatCannotBeWrittenLeavesTheSlotsAsTheyWere)
{
    // The third favourite's file is a folder with something in it: it cannot be replaced.
    ASSERT_TRUE (favourite (3).deleteFile());
    ASSERT_TRUE (favourite (3).getChildFile ("inside").createDirectory().wasOk());

    openPanel();
    SyntheticMouse mouse (editor);
    // Runs once with slot 0 selected and once with nothing selected; a failed store must leave
    // either state untouched.
    for (const int before : { 0, -1 })
    {
        SCOPED_TRACE (before);
        if (before < 0)
            panel->clearSelection();
        else
            panel->highlightSlot (before);
        names.clear();

        auto& slot = panel->getSlot (2);
        mouse.press (slot, { 13, 13 });
        tick (slot, QuickPresetComponent::storeTicks);
        mouse.release (slot, { 13, 13 });

        // The failure is reported through the name callback as cannotSaveMessage, and the folder
        // stays in place.
        EXPECT_EQ (names, juce::StringArray ({ PresetFileStore::cannotSaveMessage }));
        EXPECT_EQ (litSlots(), only (before));
        EXPECT_EQ (activationIndex(), before);
        EXPECT_TRUE (favourite (3).isDirectory());
    }
}

TEST_F (QuickPresets, ThemeColoursAndImages)
{
    openPanel();
    setTheme (3);

    const auto label = themes->getColours().getColour2();
    EXPECT_EQ (panel->getCaptionLabel().findColour (juce::Label::textColourId), label);
    // The hint label uses the caption's colour with a lower alpha.
    EXPECT_EQ (panel->getHintLabel().findColour (juce::Label::textColourId), label.withAlpha ((juce::uint8) 0x66));

    // The slot draws the theme's lit and unlit images.
    panel->highlightSlot (1);
    const auto snapshot = panel->createComponentSnapshot (panel->getLocalBounds());
    // The lit and unlit images are drawn into 26 by 26 buffers, the slot size, so their centre
    // pixels can be compared with the centres of slot 1 at x 39 and slot 2 at x 78, both at y 23.
    juce::Image lit (juce::Image::ARGB, 26, 26, true), unlit (juce::Image::ARGB, 26, 26, true);
    {
        juce::Graphics g (lit);
        themes->getImages().getQuickPresetLit()->drawWithin (g, { 0, 0, 26, 26 }, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    {
        juce::Graphics g (unlit);
        themes->getImages().getQuickPresetUnlit()->drawWithin (g, { 0, 0, 26, 26 }, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    EXPECT_EQ (snapshot.getPixelAt (39 + 13, 23 + 13), lit.getPixelAt (13, 13));
    EXPECT_EQ (snapshot.getPixelAt (78 + 13, 23 + 13), unlit.getPixelAt (13, 13));
    // Guards the test itself: if the two images matched at the centre, the two checks above could
    // not tell lit from unlit.
    EXPECT_NE (lit.getPixelAt (13, 13), unlit.getPixelAt (13, 13));
}

TEST_F (QuickPresets, TheLitSlotFollowsTheCurrentFileWhileNoPanelIsOpen)
{
    openPanel();
    panel->highlightSlot (1);
    // With answerLater the dialog does not answer during openPreset; the test delivers the answer
    // later with answerPending.
    chooser->answerLater = true;

    // A dialog answered after the panel went: nothing of the panel that went runs, and the next
    // panel lights the slot of the file that is current then, or none.
    struct Case
    {
        juce::File answer;
        int index;
    };

    const Case cases[] = { { favourite (4), 3 }, { root().getChildFile ("Short").getChildFile ("high_dim.sdnch"), -1 },
                           { favourite (1), 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer.getFileName());
        // The dialog is started while a panel is open and answered only after that panel is
        // destroyed.
        store.openPreset();
        closePanel();

        chooser->answerPending (c.answer);
        // The store takes the new file and sets the index with no panel open: favourite (4) gives
        // 3, a non-favourite -1, favourite (1) 0.
        EXPECT_EQ (store.getCurrentFile(), c.answer);
        EXPECT_EQ (activationIndex(), c.index);

        openPanel();
        EXPECT_EQ (litSlots(), only (c.index));
        EXPECT_EQ (activationIndex(), c.index);
    }

    // The open panel follows the store's reports as before.
    chooser->answerLater = false;
    chooser->answer = favourite (5);
    store.openPreset();
    EXPECT_EQ (litSlots(), only (4));
    EXPECT_EQ (activationIndex(), 4);
}

// A recalled favourite reaches the host as one edit of all 74 parameters, as every other change
// from the editor does: all gestures begin, the values are written, all gestures end. Storing one
// writes no parameter.
TEST_F (QuickPresets, ARecallIsOneEditOfAllParametersAndAStoreWritesNone)
{
    openPanel();
    SyntheticMouse mouse (editor);
    // The full parameter list, used to check that the recall's gesture covers every parameter.
    std::vector<const juce::AudioProcessorParameter*> all;
    for (auto* p : *processor.getParameterList())
        all.push_back (p);

    for (int k = 0; k < QuickPresetPanelComponent::slotCount; ++k)
    {
        SCOPED_TRACE (k);
        // Different values for each slot, so every recall writes new values.
        setDistinctValues (0.1f * (float) k);
        host.clear();
        // A click is a press and release with no ticks in between, which recalls the slot.
        mouse.click (panel->getSlot (k), { 13, 13 });
        EXPECT_EQ (activationIndex(), k);
        EXPECT_TRUE (host.oneGestureAroundAll (all));
        // Three events per parameter: its gesture's begin, its value and its gesture's end.
        EXPECT_EQ (host.events().size(), 3u * all.size());
    }

    auto& slot = panel->getSlot (1);
    host.clear();
    mouse.press (slot, { 13, 13 });
    // Holding for storeTicks stores the slot; the recorder must see no event at all.
    tick (slot, QuickPresetComponent::storeTicks);
    mouse.release (slot, { 13, 13 });
    EXPECT_TRUE (host.events().empty());
}
