/*
 * A row of the popup menu, drawn as a filled box with a one-pixel outline and a centred caption
 * label. Both the fill and the outline darken while the mouse is over the row. The label passes
 * its mouse events on to the row, so the caption area counts as part of the row. A press either
 * opens the row's address and hides the click catcher, or shows the about panel together with the
 * click catcher. In both cases it then hides the menu and asks the popup to lay itself out again.
 */
#include "editor/popups/WebsiteComponent.h"

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/FakeWindowComponent.h"
#include "editor/popups/MenuComponent.h"
#include "editor/popups/PopuppWindowComponent.h"
#include "editor/theme/ThemeManager.h"

namespace
{
    // Scales red, green and blue by the same factor, truncating each result, and keeps alpha
    // unchanged. For example, a red of 210 becomes 150.
    juce::Colour dimmed (juce::Colour colour)
    {
        constexpr float factor = 0.71428573f;
        return juce::Colour ((juce::uint8) ((float) colour.getRed() * factor), (juce::uint8) ((float) colour.getGreen() * factor),
                             (juce::uint8) ((float) colour.getBlue() * factor), colour.getAlpha());
    }
}

// resources is the first member declared, so it already exists when the font initialiser reads
// montserratSemiBoldFont from it.
WebsiteComponent::WebsiteComponent (PopuppWindowComponent* owner, const juce::String& addressToOpen,
                                    const juce::String& rowCaption, bool isWebRow)
    : themeManager (owner->getThemeManager()),
      font (resources->montserratSemiBoldFont),
      opensAddress (isWebRow),
      address (addressToOpen),
      caption (rowCaption),
      popup (owner)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
    // Clicks on the caption are clicks on the row.
    label.addMouseListener (this, false);
    // Registers the row with the theme manager, then calls changeResource once so the label starts
    // in the current theme's colour rather than the label's default.
    themeManager->addListener (this);
    changeResource();
}

WebsiteComponent::~WebsiteComponent()
{
    label.removeMouseListener (this);
}

juce::Colour WebsiteComponent::fillColour() const
{
    const auto colour = themeManager->getColours().getColour10();
    return hovered ? dimmed (colour) : colour;
}

juce::Colour WebsiteComponent::lineColour() const
{
    const auto colour = themeManager->getColours().getColour0();
    return hovered ? dimmed (colour) : colour;
}

void WebsiteComponent::changeResource()
{
    label.setColour (juce::Label::textColourId, lineColour());
}

void WebsiteComponent::setHovered (bool isNowHovered)
{
    hovered = isNowHovered;
    changeResource();
    repaint();
}

void WebsiteComponent::resized()
{
    // The caption's height follows the row's height, so a 30 px row gets a 24 px font.
    label.setFont (font.withHeight ((float) ((double) getHeight() * 0.8)));
    label.setBounds (getLocalBounds());
}

void WebsiteComponent::paint (juce::Graphics& g)
{
    g.fillAll (fillColour());
    g.setColour (lineColour());
    g.drawRect (getLocalBounds(), 1);
}

void WebsiteComponent::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void WebsiteComponent::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void WebsiteComponent::mouseDown (const juce::MouseEvent&)
{
    if (opensAddress)
    {
        // The click catcher is hidden when an address is opened, and shown alongside the about
        // panel otherwise.
        popup->getClickCatcher().shown = false;
        popup->openLink (address);
    }
    else
    {
        popup->getAboutPanel().shown = true;
        popup->getClickCatcher().shown = true;
    }

    // Each branch hides the menu, and resized on the popup then applies the changed shown flags.
    popup->getMenu().shown = false;
    popup->resized();
}
