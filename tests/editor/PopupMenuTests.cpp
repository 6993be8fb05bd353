/*
 * Tests the popup area on a bare editor component that holds a click-counting main panel, with a
 * theme manager on the colour parameter and the popup sized by the editor's own layout function.
 * The popup adds its three layers (about panel, click catcher, menu) to the editor, and the
 * fixture inserts the popup itself below them. A synthetic mouse then opens the menu, picks rows,
 * hovers and clicks away. The main panel's count proves that clicks caught by the catcher never
 * reach what lies below. Links go to a recording opener, so web rows can be checked without
 * launching anything.
 */
#include <gtest/gtest.h>

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/FakeWindowComponent.h"
#include "editor/popups/MenuComponent.h"
#include "editor/popups/PopuppWindowComponent.h"
#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"
#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    // Counts every mouse-down it receives, so a test can show that a click the catcher should
    // swallow never got through.
    struct ClickCounter : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++clicks; }
        int clicks = 0;
    };

    // The editor's popup area and its three layers, laid out as the editor does at a given size.
    struct PopupMenu : testing::Test
    {
        // The popup and theme manager live behind pointers so the destructor can end them while
        // the editor and processor still exist.
        SaldenoStudioTarnholmAudioProcessor processor;
        juce::Component editor;
        ClickCounter mainPanel;
        std::unique_ptr<ThemeManager> themes;
        std::unique_ptr<PopuppWindowComponent> popup;
        juce::StringArray opened;

        PopupMenu()
        {
            // The manager is bound to the colour parameter, so later changes to that parameter
            // reach it without the test calling it.
            themes = std::make_unique<ThemeManager> (&editor, processor.getParameterList()->at (ParameterIndex::changeColour));
            editor.addAndMakeVisible (mainPanel);
            popup = std::make_unique<PopuppWindowComponent> (&editor, themes.get(), "1.0.1");
            // The popup's constructor has already put its three layers on the editor, leaving
            // mainPanel plus three children: 4 − 3 = 1, so the popup goes in at index 1, above
            // mainPanel and below its layers.
            editor.addChildComponent (*popup, editor.getNumChildComponents() - 3);
            popup->setVisible (true);
            // Web rows hand their URL here instead of opening it, and the tests read back what was
            // recorded.
            popup->setLinkOpener ([this] (const juce::URL& url) { opened.add (url.toString (false)); });
            // The middle of the three sizes the layout test covers; every other test runs at this
            // size.
            setEditorSize (1288, 719);
            // Runs after the layout so the freshly sized components take the current theme's
            // colours and images.
            themes->updateTheme();
        }

        // The popup holds a raw pointer to the manager, so it goes first, then the manager, both
        // before the editor they were added to.
        ~PopupMenu() override
        {
            popup.reset();
            themes.reset();
        }

        // Copies the editor's sizing: mainPanel fills the editor so any stray click lands on it,
        // and the popup takes the rectangle layoutFor computes for this size.
        void setEditorSize (int width, int height)
        {
            editor.setSize (width, height);
            mainPanel.setBounds (editor.getLocalBounds());
            popup->setBounds (SaldenoStudioTarnholmAudioProcessorEditor::layoutFor (width, height).popupWindow);
        }

        // Turns fractions of the popup's size into a popup-local point, truncating: at 1288x719
        // the popup is 244x51, so (0.1, 0.1) gives (24, 5).
        juce::Point<int> inPopup (float fx, float fy)
        {
            return { (int) (fx * (float) popup->getWidth()), (int) (fy * (float) popup->getHeight()) };
        }

        bool menuShown() { return popup->getMenu().isVisible(); }
        bool aboutShown() { return popup->getAboutPanel().isVisible(); }
        bool catcherShown() { return popup->getClickCatcher().isVisible(); }
    };

    // Scales each colour channel to 5/7 with integer division and keeps alpha, e.g. 255 × 5 / 7 =
    // 182.
    juce::Colour dimmed (juce::Colour c)
    {
        return juce::Colour ((juce::uint8) (c.getRed() * 5 / 7), (juce::uint8) (c.getGreen() * 5 / 7),
                             (juce::uint8) (c.getBlue() * 5 / 7), c.getAlpha());
    }
}

TEST_F (PopupMenu, LayersAreAddedOverTheEditorAndStartHidden)
{
    // Five children: the main panel, then the popup, then its about panel, click catcher and menu,
    // bottom to top.
    ASSERT_EQ (editor.getNumChildComponents(), 5);
    EXPECT_EQ (editor.getChildComponent (0), &mainPanel);
    EXPECT_EQ (editor.getChildComponent (1), popup.get());
    EXPECT_EQ (editor.getChildComponent (2), &popup->getAboutPanel());
    EXPECT_EQ (editor.getChildComponent (3), &popup->getClickCatcher());
    EXPECT_EQ (editor.getChildComponent (4), &popup->getMenu());
    EXPECT_FALSE (menuShown());
    EXPECT_FALSE (aboutShown());
    EXPECT_FALSE (catcherShown());
}

// One row per editor size: the popup's area, the about panel, and the menu's size and row height.
TEST_F (PopupMenu, LayoutAtEverySize)
{
    struct Case { int width, height; juce::Rectangle<int> area, about; int menuWidth, menuHeight, rowHeight; };
    const Case cases[] = {
        { 1030, 575, { 28, 31, 195, 40 }, { 154, 86, 721, 402 }, 97, 80, 20 },
        { 1288, 719, { 36, 39, 244, 51 }, { 193, 107, 901, 503 }, 122, 102, 26 },
        { 1674, 934, { 46, 51, 318, 66 }, { 251, 140, 1171, 653 }, 159, 132, 33 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        setEditorSize (c.width, c.height);
        EXPECT_EQ (popup->getBounds(), c.area);
        EXPECT_EQ (popup->getAboutPanel().getBounds(), c.about);
        // The catcher covers the whole editor, so while it shows, no click anywhere reaches the
        // main panel.
        EXPECT_EQ (popup->getClickCatcher().getBounds(), editor.getLocalBounds());

        auto& menu = popup->getMenu();
        EXPECT_EQ (menu.getWidth(), c.menuWidth);
        EXPECT_EQ (menu.getHeight(), c.menuHeight);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ (menu.getRow (row).getBounds(), juce::Rectangle<int> (0, row * c.rowHeight, c.menuWidth, c.rowHeight));
        // Row 3 is placed against the menu's bottom rather than at 3 × rowHeight: at 1288 its top
        // is 102 − 26 = 76, not 78.
        EXPECT_EQ (menu.getRow (3).getBottom(), c.menuHeight);
        EXPECT_EQ (menu.getRow (3).getHeight(), c.rowHeight);
    }
}

// Each case is a point as fractions of the popup's size: whether a click there opens the menu, and
// whether hovering there shows the pointing hand.
TEST_F (PopupMenu, ClickAndCursorZones)
{
    struct Case { float fx, fy; bool opens; bool hand; };
    const Case cases[] = {
        { 0.1f, 0.1f, true, true },
        { 0.7f, 0.1f, false, false },
        { 0.9f, 0.5f, true, false },   // opens, though the cursor stays normal
        { 0.9f, 0.7f, true, true },
        { 0.62f, 0.1f, true, false },  // the upper click zone reaches further than the cursor's
        { 0.5f, 0.28f, true, false },
        { 0.5f, 0.4f, false, false },
    };

    SyntheticMouse mouse (editor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fx) + ", " + juce::String (c.fy));
        mouse.move (*popup, inPopup (c.fx, c.fy));
        // The cursor is checked after a move alone, before any click changes what is shown.
        EXPECT_EQ (popup->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.hand);

        mouse.click (*popup, inPopup (c.fx, c.fy));
        EXPECT_EQ (menuShown(), c.opens);
        EXPECT_EQ (catcherShown(), c.opens);

        if (c.opens)
        {
            const auto clicked = editor.getLocalPoint (popup.get(), inPopup (c.fx, c.fy));
            // The menu opens with its top-left at the clicked point, converted from popup to
            // editor coordinates.
            EXPECT_EQ (popup->getMenu().getPosition(), clicked);
            // Any click outside the menu closes it and reaches nothing below.
            mouse.click (editor, { 700, 500 });
            EXPECT_FALSE (menuShown());
            EXPECT_FALSE (catcherShown());
        }
    }

    // Every closing click at (700, 500) landed on the catcher, so the panel below counted none.
    EXPECT_EQ (mainPanel.clicks, 0);
}

// Rows 0 to 2 each hand exactly one address to the opener and then close both the menu and the
// catcher.
TEST_F (PopupMenu, WebRowsOpenTheirPagesAndClose)
{
    struct Case { int row; const char* address; };
    const Case cases[] = {
        { 0, "https://www.saldenostudio.com/" },
        { 1, "https://www.saldenostudio.com/support/" },
        { 2, "https://www.saldenostudio.com/manuals/quellary.pdf" },
    };

    SyntheticMouse mouse (editor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        // Cleared so each case sees only the address its own row sent.
        opened.clear();
        mouse.click (*popup, inPopup (0.1f, 0.1f));
        ASSERT_TRUE (menuShown());

        mouse.click (popup->getMenu().getRow (c.row));
        EXPECT_EQ (opened, juce::StringArray ({ c.address }));
        EXPECT_FALSE (menuShown());
        EXPECT_FALSE (catcherShown());
        EXPECT_FALSE (aboutShown());
    }
}

// Row 3 opens the about panel instead of a link, and the catcher stays up with it.
TEST_F (PopupMenu, AboutShowsUntilTheNextClick)
{
    SyntheticMouse mouse (editor);
    mouse.click (*popup, inPopup (0.1f, 0.1f));
    mouse.click (popup->getMenu().getRow (3));
    EXPECT_TRUE (aboutShown());
    EXPECT_TRUE (catcherShown());
    EXPECT_FALSE (menuShown());
    EXPECT_TRUE (opened.isEmpty());

    // Even a click on the panel's close cross lands on the catcher above it.
    auto& about = popup->getAboutPanel();
    mouse.click (about, { (int) (about.getWidth() * 0.94f), (int) (about.getWidth() * 0.06f) });
    EXPECT_FALSE (aboutShown());
    EXPECT_FALSE (catcherShown());
    EXPECT_EQ (mainPanel.clicks, 0);
}

// Opens the menu and watches row 1 as the mouse enters and leaves it.
TEST_F (PopupMenu, RowUnderTheMouseIsDimmed)
{
    SyntheticMouse mouse (editor);
    mouse.click (*popup, inPopup (0.1f, 0.1f));
    auto& row = popup->getMenu().getRow (1);
    const auto& colours = themes->getColours();

    // Taking a snapshot paints the row, so the sampled pixel shows the background for the current
    // hover state.
    auto backgroundOf = [&] { return row.createComponentSnapshot (row.getLocalBounds()).getPixelAt (4, 3); };
    auto textColourOf = [&] { return row.getLabel().findColour (juce::Label::textColourId); };

    // The text takes its colour from the mouse's move, before the row paints.
    EXPECT_EQ (backgroundOf(), colours.getColour10());
    mouse.move (row, { 5, 5 });
    EXPECT_TRUE (row.isHovered());
    EXPECT_EQ (textColourOf(), dimmed (colours.getColour0()));
    EXPECT_EQ (backgroundOf(), dimmed (colours.getColour10()));

    // Moving onto a bare part of the editor leaves the row, and both colours return to their
    // undimmed theme values.
    mouse.move (editor, { 700, 500 });
    EXPECT_FALSE (row.isHovered());
    EXPECT_EQ (textColourOf(), colours.getColour0());
    EXPECT_EQ (backgroundOf(), colours.getColour10());
}

TEST_F (PopupMenu, AboutText)
{
    // The expected text goes through CharPointer_UTF8 so its non-ASCII bytes become one character,
    // as the label holds them.
    EXPECT_EQ (AboutProgramComponent::buildAboutText(),
               juce::String (juce::CharPointer_UTF8 ("Saldeno Studio Quellary\n"
                                                     "version 1.0.1 Linux\n\n"
                                                     "support@saldenostudio.com\n"
                                                     "www.saldenostudio.com\n\n"
                                                     "Copyright \xc2\xa9 Saldeno Studio Ltd.\n"
                                                     "All rights reserved.\n"
                                                     "Saldeno Studio Quellary\n\n"
                                                     "VST Plugin Technology by Steinberg")));

    // The label holds the text in the theme's colour 11 before anything paints.
    auto& about = popup->getAboutPanel();
    EXPECT_EQ (about.getLabel().getText(), AboutProgramComponent::buildAboutText());
    EXPECT_EQ (about.getLabel().findColour (juce::Label::textColourId), themes->getColours().getColour11());
    // Label bounds inside the about panel at the fixture's 1288x719 size.
    EXPECT_EQ (about.getLabel().getBounds(), juce::Rectangle<int> (405, 80, 720, 331));
}

// Samples a pixel at the panel's horizontal centre, 87% of the way down, and compares it with
// theme colour 11 before and after a theme change.
TEST_F (PopupMenu, AboutPanelRepaintsInTheNewTheme)
{
    auto& about = popup->getAboutPanel();
    auto barColour = [&]
    {
        const auto snapshot = about.createComponentSnapshot (about.getLocalBounds());
        return snapshot.getPixelAt (about.getWidth() / 2, (int) ((float) about.getHeight() * 0.87f));
    };

    EXPECT_EQ (barColour(), themes->getColours().getColour11());

    auto* colour = processor.getParameterList()->at (ParameterIndex::changeColour);
    // Theme 3 is set through the host-notifying path, the same route by which the manager learns
    // of the change.
    colour->setValueNotifyingHost (colour->convertTo0to1 (3.0f));
    EXPECT_EQ (barColour(), themes->getColours().getColour11());
    // Pins colour 11 to a literal, so the earlier check shows the panel really repainted in the
    // new colour.
    EXPECT_EQ (themes->getColours().getColour11(), juce::Colour (0xffee643e));
}
