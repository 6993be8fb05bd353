/*
 * Draws one person's bypass cell and flips that person's bypass parameter on release. The
 * attachment repaints on every parameter change, including the one mouseUp writes, and
 * changeResource swaps the lit and unlit colours when the theme changes.
 */
#include "editor/corner_menu/ByPassMenu.h"

#include "editor/corner_menu/MenuCellLook.h"
#include "parameters/OneGestureWrite.h"

ByPassMenu::ByPassMenu (int personIndexToShow, juce::RangedAudioParameter* bypassParameter, ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow),
      personIndex (personIndexToShow),
      bypass (bypassParameter),
      attachment (*bypassParameter, [this] (float) { repaint(); })
{
    themeManager->addListener (this);
}

ByPassMenu::~ByPassMenu() = default;

void ByPassMenu::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ByPassMenu::mouseUp (const juce::MouseEvent&)
{
    // Wherever the release happens; the attachment repaints the cell.
    pressed = false;
    // Any nonzero value counts as bypassed, so 0.5 flips to 0, not 1.
    const auto newValue = bypass->getValue() == 0.0f ? 1.0f : 0.0f;
    writeAsOneGesture (*bypass, newValue);
}

void ByPassMenu::paint (juce::Graphics& g)
{
    const auto colour = bypass->getValue() != 0.0f ? onColour : offColour;
    MenuCellLook::drawOutline (g, cellRectangle, (float) getWidth(), colour);

    // The letter scales with the cell: a 40-pixel cell gets a 22-pixel "B".
    g.setFont (resources->montserratSemiBoldFont.withHeight (0.55f * (float) getHeight()));
    g.drawText ("B", getLocalBounds(), juce::Justification::centred, true);

    MenuCellLook::drawPressedOverlay (g, cellRectangle, pressed);
}

void ByPassMenu::resized()
{
    // Paint draws the outline and the pressed overlay inside this rectangle.
    cellRectangle = MenuCellLook::cellRectangle (getLocalBounds());
}

void ByPassMenu::changeResource()
{
    onColour = themeManager->getColours().getColour0();
    offColour = themeManager->getColours().getColour1();
}
