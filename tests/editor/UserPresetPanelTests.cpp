/*
 * Drives the user preset panel through synthetic mouse clicks inside a preset strip built by
 * PresetPanelFixture, checking its layout, folder chooser, arrow browsing, open and save dialogs,
 * refusal popups and theme colours. The UserPresets fixture creates a fresh ThemeManager and
 * panel, places the panel in the strip and pushes the current theme to it. It also counts how
 * often the panel's selection-clearing callback runs. Dialog answers can be given during a click
 * or later through answerPending, which lets tests close or replace the panel before a dialog is
 * answered. The last test records host gestures and checks that each load brackets every
 * parameter's value change.
 */
#include "editor/preset_strip/UserPresetPanelComponent.h"
#include "tests/editor/PresetPanelFixture.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    struct UserPresets : PresetPanelFixture
    {
        std::unique_ptr<UserPresetPanelComponent> panel;
        // Counts calls of the callback handed to the panel; each arrow step and each folder picked
        // adds one, opened or saved files add none.
        int selectionClears = 0;

        UserPresets() { openPanel(); }

        void openPanel()
        {
            // Any previous panel goes first; openPanel can be called again to stand for a newly
            // opened editor.
            closePanel();
            newThemeManager();
            // The panel keeps the raw theme manager pointer, so it must be destroyed before that
            // manager.
            panel = std::make_unique<UserPresetPanelComponent> (&store, [this] { ++selectionClears; }, themes.get());
            strip.addAndMakeVisible (*panel);
            panel->setBounds (929, 23, 252, 76);
            // Pushes the current theme's colours and images to the new panel's listeners without
            // repainting.
            themes->updateTheme();
        }

        void closePanel()
        {
            // Panel before theme manager, for the ownership reason given where the panel is
            // created.
            panel.reset();
            themes.reset();
        }

        juce::String shownName() { return panel->getNameField().getLabel().getText(); }
        juce::String folderText() { return panel->getFolderButton().getLabel().getText(); }

        void expectNameBesideFolder (bool beside)
        {
            EXPECT_EQ (panel->getFolderButton().isVisible(), beside);
            EXPECT_EQ (panel->getNameField().getLabel().getJustificationType(),
                       beside ? juce::Justification::centredLeft : juce::Justification::centred);
            // The label's x is measured inside the name field: 58 is the folder button's width, so
            // the name starts just past it.
            EXPECT_EQ (panel->getNameField().getLabel().getX(), beside ? 58 : 0);
        }

        void expectRows (const char* upper, const char* lower)
        {
            EXPECT_EQ (panel->getChooser().upperRowText, upper);
            EXPECT_EQ (panel->getChooser().lowerRowText, lower);
        }

        // Only direct children of the editor are searched, which is where refusal popups are
        // placed.
        std::vector<SaldenoPopupWindow*> popupsInEditor()
        {
            std::vector<SaldenoPopupWindow*> popups;
            for (auto* child : editor.getChildren())
                if (auto* popup = dynamic_cast<SaldenoPopupWindow*> (child))
                    popups.push_back (popup);
            return popups;
        }

        // The bare file name at a given position in the store's list, for comparison with the name
        // field.
        juce::String listedName (int index) { return juce::File (store.getPresetFiles()[index]).getFileNameWithoutExtension(); }
    };
}

TEST_F (UserPresets, LayoutAtTheMiddleSize)
{
    struct Case { const char* name; juce::Component& child; juce::Rectangle<int> bounds; };
    // The panel is 252 by 76. The chooser's 46-pixel height holds two 23-pixel rows. Both buttons
    // end at y 75, and the next arrow ends at x 251.
    const Case cases[] = {
        { "OPEN", panel->getOpenButton(), { 10, 43, 105, 32 } },
        { "SAVE", panel->getSaveButton(), { 136, 43, 105, 32 } },
        { "name field", panel->getNameField(), { 27, 0, 196, 29 } },
        { "folder button", panel->getFolderButton(), { 27, 0, 58, 29 } },
        { "chooser", panel->getChooser(), { 27, 29, 58, 46 } },
        { "previous arrow", panel->getPreviousArrow(), { 0, 6, 16, 16 } },
        { "next arrow", panel->getNextArrow(), { 235, 6, 16, 16 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child.getBounds(), c.bounds) << c.name;

    // Bottom to top; the open chooser lies over everything.
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->getOpenButton()), 0);
    // Seven children make 6 the top index, so the chooser is drawn above the rest.
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->getChooser()), 6);
}

TEST_F (UserPresets, OpensOnTheFirstFavouriteOutsideTheFolders)
{
    // The panel opens on a favourite outside the folders, so no folder button is shown and the
    // name is centred; the chooser lists the other two folders.
    EXPECT_EQ (shownName(), "Favorites_1");
    expectNameBesideFolder (false);
    EXPECT_EQ (folderText(), "Short:");
    expectRows ("Long", "Mid");
    EXPECT_FALSE (panel->getChooser().isVisible());
}

TEST_F (UserPresets, ArrowsBrowseTheFolderAndWrap)
{
    SyntheticMouse mouse (editor);
    const auto count = store.getPresetFiles().size();
    ASSERT_EQ (count, 23);

    // From the favourite, one past the list's end, the next arrow goes to the first file.
    panel->getNameField().showInactive();
    // A click on the next arrow also marks the name field active and moves the name beside the
    // folder button.
    mouse.click (panel->getNextArrow());
    EXPECT_EQ (shownName(), listedName (0));
    EXPECT_EQ (selectionClears, 1);
    EXPECT_TRUE (panel->getNameField().isActive());
    expectNameBesideFolder (true);

    mouse.click (panel->getPreviousArrow());
    EXPECT_EQ (shownName(), listedName (count - 1));
    mouse.click (panel->getNextArrow());
    EXPECT_EQ (shownName(), listedName (0));
    // Three arrow clicks, one clear each.
    EXPECT_EQ (selectionClears, 3);

    // Stepping loads: the parameters hold the file's values.
    const auto parsed = juce::JSON::parse (juce::File (store.getPresetFiles()[0]).loadFileAsString());
    auto& loudness = parameter (ParameterIndex::forPerson (0, ParameterIndex::loudness));
    // The file's value for this parameter is read through a double cast and compared with the
    // parameter's getValue.
    EXPECT_NEAR (loudness.getValue(), (float) (double) parsed[ParameterIndex::forPerson (0, ParameterIndex::loudness)], 1.0e-6f);
}

TEST_F (UserPresets, ClickingTheNameDoesNothing)
{
    SyntheticMouse mouse (editor);
    const auto file = store.getCurrentFile();
    const auto values = parameterValues();
    // A point at 150, 14 lies inside the 196 by 29 name field, away from the arrows and the folder
    // button.
    mouse.click (panel->getNameField(), { 150, 14 });
    EXPECT_EQ (store.getCurrentFile(), file);
    EXPECT_EQ (parameterValues(), values);
    EXPECT_EQ (shownName(), "Favorites_1");
    EXPECT_EQ (selectionClears, 0);
}

TEST_F (UserPresets, ChooserOpensClosesAndPicksAFolder)
{
    SyntheticMouse mouse (editor);
    // Steps into a folder first, so the folder button is shown and can be clicked.
    mouse.click (panel->getNextArrow());
    auto& folder = panel->getFolderButton();
    auto& dropDown = panel->getChooser();

    mouse.click (folder);
    EXPECT_TRUE (dropDown.isVisible());
    // A second click on the folder button closes the chooser.
    mouse.click (folder);
    EXPECT_FALSE (dropDown.isVisible());

    // Leaving the folder button downwards goes into the chooser and keeps it open; leaving the
    // chooser closes it.
    mouse.click (folder);
    // The folder button is 29 high and the chooser starts at y 29. A point 40 down is 11 pixels
    // into the chooser, so the upper row lights.
    mouse.move (folder, { 20, 40 });
    EXPECT_TRUE (dropDown.isVisible());
    EXPECT_EQ (dropDown.getHoverRectangle(), juce::Rectangle<int> (0, 0, 58, 23));
    mouse.move (dropDown, { 20, 30 });
    // Chooser y 30 falls in 23 to 46, the lower row.
    EXPECT_EQ (dropDown.getHoverRectangle(), juce::Rectangle<int> (0, 23, 58, 23));
    // x 80 lies past the chooser's 58-pixel width, so the pointer has left it.
    mouse.move (dropDown, { 80, 30 });
    EXPECT_FALSE (dropDown.isVisible());

    // Leaving the folder button upwards closes it too.
    mouse.click (folder);
    // y -5 lies above the button and outside the chooser.
    mouse.move (folder, { 20, -5 });
    EXPECT_FALSE (dropDown.isVisible());

    // "Mid" is the lower row.
    mouse.click (folder);
    selectionClears = 0;
    // y 35 is in the lower row, 23 to 46, which the rows check above shows is "Mid".
    mouse.click (dropDown, { 20, 35 });
    EXPECT_FALSE (dropDown.isVisible());
    EXPECT_EQ (*processor.getTargetFolder(), "Mid");
    EXPECT_EQ (store.getCurrentFile().getParentDirectory().getFileName(), "Mid");
    EXPECT_EQ (shownName(), store.getCurrentFile().getFileNameWithoutExtension());
    EXPECT_EQ (folderText(), "Mid:");
    EXPECT_EQ (selectionClears, 1);
    expectRows ("Long", "Short");
}

TEST_F (UserPresets, DialogsReportTheChosenFolder)
{
    SyntheticMouse mouse (editor);
    // Answers arrive only when answerPending is called, after the click has returned.
    chooser->answerLater = true;

    // Saved into a category folder, answered after the click returned.
    mouse.click (panel->getSaveButton());
    chooser->answerPending (root().getChildFile ("Mid").getChildFile ("my take.sdnch"));
    EXPECT_TRUE (root().getChildFile ("Mid").getChildFile ("my take.sdnch").existsAsFile());
    EXPECT_EQ (shownName(), "my take");
    EXPECT_EQ (folderText(), "Mid:");
    expectNameBesideFolder (true);
    expectRows ("Short", "Long");

    // Opened from elsewhere: no folder, the name centred.
    const auto elsewhere = root().getParentDirectory().getChildFile ("Elsewhere").getChildFile ("mine.sdnch");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    // A copy of the file just saved, placed outside the preset root, stands in for a file from
    // elsewhere.
    ASSERT_TRUE (root().getChildFile ("Mid").getChildFile ("my take.sdnch").copyFileTo (elsewhere));
    mouse.click (panel->getOpenButton());
    chooser->answerPending (elsewhere);
    EXPECT_EQ (shownName(), "mine");
    expectNameBesideFolder (false);
    EXPECT_EQ (selectionClears, 0);
}

TEST_F (UserPresets, SavingUnderAFactoryNameShowsTheRefusal)
{
    for (const bool answerLater : { false, true })
    {
        SCOPED_TRACE (answerLater ? "answered later" : "answered during the click");
        SyntheticMouse mouse (editor);
        chooser->answerLater = answerLater;
        // Used for the immediate answer; the later answer gives the Short copy explicitly.
        chooser->answer = root().getChildFile ("high_dim.sdnch");
        const auto before = root().getChildFile ("Short").getChildFile ("high_dim.sdnch").loadFileAsString();

        mouse.click (panel->getSaveButton());
        if (answerLater)
            chooser->answerPending (root().getChildFile ("Short").getChildFile ("high_dim.sdnch"));

        const auto popups = popupsInEditor();
        ASSERT_EQ (popups.size(), 1u);
        juce::Component::SafePointer<SaldenoPopupWindow> popup (popups[0]);
        EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (418, 233, 450, 251));
        EXPECT_EQ (editor.getIndexOfChildComponent (popup), editor.getNumChildComponents() - 1);
        EXPECT_EQ (panel->getOpenPopupCount(), 1);
        // The file under the factory name is unchanged by the refused save.
        EXPECT_EQ (root().getChildFile ("Short").getChildFile ("high_dim.sdnch").loadFileAsString(), before);

        // Pressing the popup's button destroys it, which the safe pointer then reports as null.
        mouse.click (popup->getButton());
        EXPECT_EQ (popup.getComponent(), nullptr);
        EXPECT_TRUE (popupsInEditor().empty());
        EXPECT_EQ (panel->getOpenPopupCount(), 0);
    }
}

TEST_F (UserPresets, EveryRefusalKeepsItsOwnPopup)
{
    SyntheticMouse mouse (editor);
    chooser->answer = root().getChildFile ("Long").getChildFile ("low_cluster.sdnch");

    // Two refused saves in a row leave two popups, each counted by the panel.
    mouse.click (panel->getSaveButton());
    mouse.click (panel->getSaveButton());
    auto popups = popupsInEditor();
    ASSERT_EQ (popups.size(), 2u);
    EXPECT_EQ (panel->getOpenPopupCount(), 2);

    juce::Component::SafePointer<SaldenoPopupWindow> second (popups[1]);
    // Closing the later popup leaves the earlier one in place and drops the count by one.
    mouse.click (popups[1]->getButton());
    EXPECT_EQ (panel->getOpenPopupCount(), 1);

    juce::Component::SafePointer<SaldenoPopupWindow> first (popups[0]);
    ASSERT_NE (first.getComponent(), nullptr);

    // The panel takes the one still open with it.
    closePanel();
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_TRUE (popupsInEditor().empty());
}

TEST_F (UserPresets, AnOpenRefusalFollowsTheTheme)
{
    SyntheticMouse mouse (editor);
    chooser->answer = root().getChildFile ("high_dim.sdnch");
    mouse.click (panel->getSaveButton());
    auto* popup = popupsInEditor().at (0);

    setTheme (3);

    const auto& images = themes->getImages();
    EXPECT_EQ (popup->getBackground(), images.getMessageBackground());
    EXPECT_EQ (popup->getTextColour(), themes->getColours().getColour0());

    // What it paints is the new theme's background.
    juce::Image expected (juce::Image::ARGB, popup->getWidth(), popup->getHeight(), true);
    {
        juce::Graphics g (expected);
        images.getMessageBackground()->drawWithin (g, popup->getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    const auto snapshot = popup->createComponentSnapshot (popup->getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (6, popup->getHeight() - 6), expected.getPixelAt (6, popup->getHeight() - 6));
    EXPECT_EQ (snapshot.getPixelAt (popup->getWidth() - 6, 6), expected.getPixelAt (popup->getWidth() - 6, 6));
}

TEST_F (UserPresets, APanelOutsideAnEditorShowsNoRefusal)
{
    // Without the strip the panel has no editor above it to hold a popup; saveClicked is called
    // directly because a synthetic mouse cannot reach a detached component.
    strip.removeChildComponent (panel.get());
    chooser->answer = root().getChildFile ("high_dim.sdnch");
    panel->saveClicked();
    EXPECT_EQ (panel->getOpenPopupCount(), 0);
    EXPECT_TRUE (popupsInEditor().empty());
}

TEST_F (UserPresets, AnAnswerAfterThePanelWentStillSavesAndShowsNothing)
{
    SyntheticMouse mouse (editor);
    chooser->answerLater = true;
    // Gives the parameters distinctive values so the file written after the panel is gone can be
    // checked against them.
    setDistinctValues (0.4f);
    const auto values = parameterValues();
    mouse.click (panel->getSaveButton());
    closePanel();

    const auto target = root().getChildFile ("Mid").getChildFile ("late.sdnch");
    chooser->answerPending (target);
    EXPECT_EQ (valuesInFile (target), values);
    EXPECT_TRUE (popupsInEditor().empty());

    // A refusal answered late, and the store's own reports, reach nothing either.
    openPanel();
    mouse.click (panel->getSaveButton());
    closePanel();
    chooser->answerPending (root().getChildFile ("high_dim.sdnch"));
    EXPECT_TRUE (popupsInEditor().empty());
    store.loadNextPreset();
}

TEST_F (UserPresets, ADialogAnsweredAfterItsPanelWentReachesTheNextOne)
{
    SyntheticMouse mouse (editor);
    chooser->answerLater = true;

    // Opened from one editor, answered while the next is open: that one shows the file.
    mouse.click (panel->getOpenButton());
    // Stands for the next editor: the answer arrives after the panel that opened the dialog was
    // replaced.
    openPanel();
    chooser->answerPending (root().getChildFile ("Mid").getChildFile ("high_dim.sdnch"));
    EXPECT_EQ (shownName(), "high_dim");
    EXPECT_EQ (folderText(), "Mid:");
    expectNameBesideFolder (true);
    expectRows ("Short", "Long");

    // A refusal shows its message over the next editor.
    mouse.click (panel->getSaveButton());
    openPanel();
    chooser->answerPending (root().getChildFile ("Long").getChildFile ("low_cluster.sdnch"));
    EXPECT_EQ (popupsInEditor().size(), 1u);
    EXPECT_EQ (panel->getOpenPopupCount(), 1);
}

TEST_F (UserPresets, ThemeColours)
{
    setTheme (1);
    const auto& colours = themes->getColours();
    // Reads the text colour set on a button's label.
    auto colourOf = [] (LoadSaveButtonComponent& b) { return b.getLabel().findColour (juce::Label::textColourId); };

    EXPECT_EQ (colourOf (panel->getOpenButton()), colours.getColour0());
    EXPECT_EQ (colourOf (panel->getFolderButton()), colours.getColour12());
    // Dims the name so its colour can be compared with colour 1.
    panel->dimPresetName();
    EXPECT_EQ (colourOf (panel->getNameField()), colours.getColour1());

    // Colour 1 of theme 1 is BF57A6B6: the chooser takes it at 5/7, opaque, and at 5/9, alpha 4C.
    EXPECT_EQ (panel->getChooser().backgroundColour, juce::Colour (0xff3e7682));
    EXPECT_EQ (panel->getChooser().hoverColour, juce::Colour (0x4c305c65));
    EXPECT_EQ (panel->getChooser().lineColour, colours.getColour0());
}

// Every preset the panel loads reaches the host as one edit of all 74 parameters: all gestures
// begin, the values are written, all gestures end. A host in touch or latch mode records only
// what a gesture brackets. A double click loads twice, each time as one edit.
TEST_F (UserPresets, EveryLoadIsOneEditOfAllParameters)
{
    SyntheticMouse mouse (editor);
    // A factory preset copied outside the root gives the "a file opened" case a file that does not
    // lie in any folder.
    const auto elsewhere = root().getParentDirectory().getChildFile ("Elsewhere").getChildFile ("mine.sdnch");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (root().getChildFile ("Long").getChildFile ("high_sus4.sdnch").copyFileTo (elsewhere));

    struct Case
    {
        const char* name;
        std::function<void()> load;
        int loads;
    };

    const Case cases[] = {
        { "the next arrow", [&] { mouse.click (panel->getNextArrow()); }, 1 },
        { "the previous arrow", [&] { mouse.click (panel->getPreviousArrow()); }, 1 },
        { "a double click on the next arrow", [&] { mouse.doubleClick (panel->getNextArrow(), { 8, 8 }); }, 2 },
        { "a folder picked", [&]
          {
              mouse.click (panel->getFolderButton());
              // y 35 picks the lower row of the chooser.
              mouse.click (panel->getChooser(), { 20, 35 });
          },
          1 },
        { "a file opened", [&]
          {
              chooser->answer = elsewhere;
              mouse.click (panel->getOpenButton());
          },
          1 },
    };

    std::vector<const juce::AudioProcessorParameter*> all;
    for (auto* p : *processor.getParameterList())
        all.push_back (p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Moves into a folder before the host record is cleared, so each case starts from a file
        // in the list and only its own load is recorded.
        mouse.click (panel->getNextArrow());
        host.clear();
        c.load();

        for (const auto* p : all)
        {
            ASSERT_EQ (host.count (GestureRecorder::Kind::begin, p), c.loads) << p->getName (30);
            ASSERT_EQ (host.count (GestureRecorder::Kind::end, p), c.loads) << p->getName (30);
            ASSERT_TRUE (host.gesturesPairedAroundValues (p)) << p->getName (30);
        }

        if (c.loads == 1)
        {
            // Only for single loads: a double click makes two separate edits, not one.
            EXPECT_TRUE (host.oneGestureAroundAll (all));
        }
        // Begin, value and end for each parameter, once per load; for a single load that is 3
        // times the parameter count.
        EXPECT_EQ (host.events().size(), 3u * all.size() * (size_t) c.loads);
    }
}
