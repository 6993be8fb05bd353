/*
 * Draws one person's numbered SELECT cell and reports a release through the callback it was given;
 * which cell is lit is decided outside, through setSelected.
 */
#include "editor/corner_menu/SelectMenu.h"

#include "editor/corner_menu/MenuCellLook.h"

SelectMenu::SelectMenu (int personIndexToShow, std::function<void (int)> onSelect, ThemeManager* themeManagerToFollow)
    : selectCallback (std::move (onSelect)), themeManager (themeManagerToFollow), personIndex (personIndexToShow)
{
    themeManager->addListener (this);
}

SelectMenu::~SelectMenu() = default;

void SelectMenu::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void SelectMenu::mouseUp (const juce::MouseEvent&)
{
    // The main panel relights and repaints every SELECT cell in answer.
    pressed = false;
    // With no callback, a release only clears the pressed flag.
    if (selectCallback != nullptr)
        selectCallback (personIndex);
}

void SelectMenu::paint (juce::Graphics& g)
{
    // drawOutline leaves the graphics colour set, so the number below is drawn in the same lit or
    // unlit colour.
    const auto colour = selected ? onColour : offColour;
    MenuCellLook::drawOutline (g, cellRectangle, (float) getWidth(), colour);

    g.setFont (resources->droidSansBoldFont.withHeight (0.55f * (float) getHeight()));
    // Numbers start at 1: person index 0 shows "1".
    g.drawText (juce::String (personIndex + 1), getLocalBounds(), juce::Justification::centred, true);

    MenuCellLook::drawPressedOverlay (g, cellRectangle, pressed);
}

void SelectMenu::resized()
{
    cellRectangle = MenuCellLook::cellRectangle (getLocalBounds());
}

void SelectMenu::changeResource()
{
    onColour = themeManager->getColours().getColour0();
    offColour = themeManager->getColours().getColour1();
}
