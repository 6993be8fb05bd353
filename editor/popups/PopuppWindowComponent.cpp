/*
 * Acts as the click zone over the editor's header and manages three layers that it adds to the
 * editor. A mouseUp in a counted zone sets the menu's and click catcher's flags, stores the click
 * point in editor coordinates and calls resized. resized places all three layers and shows each
 * one exactly when its flag is set. The click catcher clears the flags and calls resized again to
 * hide them. Menu links go through openLink to a replaceable opener that by default launches the
 * system browser.
 */
#include "editor/popups/PopuppWindowComponent.h"

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/FakeWindowComponent.h"
#include "editor/popups/MenuComponent.h"

PopuppWindowComponent::PopuppWindowComponent (juce::Component* editorToCover, ThemeManager* manager, juce::String)
    : editor (editorToCover),
      themeManager (manager),
      linkOpener ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    aboutPanel = std::make_unique<AboutProgramComponent> (themeManager);
    clickCatcher = std::make_unique<FakeWindowComponent> (this);
    menu = std::make_unique<MenuComponent> (this);

    // The first resized hides all three: their flags start cleared.
    editor->addAndMakeVisible (*aboutPanel);
    // Added after the about panel and before the menu, so the menu stays frontmost while the
    // catcher covers the about panel and takes its clicks.
    editor->addAndMakeVisible (*clickCatcher);
    editor->addAndMakeVisible (*menu);
}

PopuppWindowComponent::~PopuppWindowComponent() = default;

void PopuppWindowComponent::openLink (const juce::String& address) const
{
    // An opener cleared through setLinkOpener makes this do nothing.
    if (linkOpener != nullptr)
        linkOpener (juce::URL (address));
}

void PopuppWindowComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto x = event.position.x;
    const auto y = event.position.y;

    // The hand shows in the top-left strip (above 27% of the height, left of 61.8% of the width)
    // or anywhere below 58% of the height; in a 200 by 100 zone, (100, 20) and (190, 70) get the
    // hand and (150, 40) does not.
    const bool overMenuButton = (height * 0.27f > y && (double) width * 0.618 > (double) x) || (double) y > (double) height * 0.58;
    setMouseCursor (overMenuButton ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void PopuppWindowComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto x = event.position.x;
    const auto y = event.position.y;

    // The click zones are a little larger than the cursor's, and the lower one starts higher.
    const bool counted = (height * 0.3f > y && (double) width * 0.63 > (double) x) || (double) y > (double) height * 0.45;
    if (! counted)
        return;

    menu->shown = true;
    clickCatcher->shown = true;

    // Stored in editor coordinates because the menu is the editor's child, not this component's.
    const auto position = event.getEventRelativeTo (editor).position;
    menuX = position.x;
    menuY = position.y;
    resized();
}

void PopuppWindowComponent::resized()
{
    // Read on every layout. The about panel is 70% of the editor each way and centred, so an 800
    // by 600 editor gives 560 by 420 at (120, 90).
    editorWidth = (float) editor->getWidth();
    editorHeight = (float) editor->getHeight();

    aboutPanel->setBounds ((int) ((editorWidth - editorWidth * 0.7f) * 0.5f), (int) ((editorHeight - editorHeight * 0.7f) * 0.5f),
                           (int) (editorWidth * 0.7f), (int) (editorHeight * 0.7f));
    aboutPanel->setVisible (aboutPanel->shown);

    clickCatcher->setBounds (0, 0, (int) editorWidth, (int) editorHeight);
    clickCatcher->setVisible (clickCatcher->shown);

    // The menu is half this zone's width and twice its height, with its top-left corner at the
    // last counted click.
    menu->setBounds ((int) menuX, (int) menuY, (int) ((double) getWidth() * 0.5), (int) ((float) getHeight() * 2.0f));
    menu->setVisible (menu->shown);
}
