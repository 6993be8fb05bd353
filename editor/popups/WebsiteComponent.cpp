#include "editor/popups/WebsiteComponent.h"

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/FakeWindowComponent.h"
#include "editor/popups/MenuComponent.h"
#include "editor/popups/PopuppWindowComponent.h"
#include "editor/theme/ThemeManager.h"

namespace
{
    juce::Colour dimmed (juce::Colour colour)
    {
        constexpr float factor = 0.71428573f;
        return juce::Colour ((juce::uint8) ((float) colour.getRed() * factor), (juce::uint8) ((float) colour.getGreen() * factor),
                             (juce::uint8) ((float) colour.getBlue() * factor), colour.getAlpha());
    }
}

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
}

WebsiteComponent::~WebsiteComponent()
{
    label.removeMouseListener (this);
}

void WebsiteComponent::resized()
{
    label.setFont (font.withHeight ((float) ((double) getHeight() * 0.8)));
    label.setBounds (getLocalBounds());
}

void WebsiteComponent::paint (juce::Graphics& g)
{
    const auto& colours = themeManager->getColours();
    const auto fill = hovered ? dimmed (colours.getColour10()) : colours.getColour10();
    const auto line = hovered ? dimmed (colours.getColour0()) : colours.getColour0();

    g.fillAll (fill);
    g.setColour (line);
    g.drawRect (getLocalBounds(), 1);
    label.setColour (juce::Label::textColourId, line);
}

void WebsiteComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void WebsiteComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void WebsiteComponent::mouseDown (const juce::MouseEvent&)
{
    if (opensAddress)
    {
        popup->getClickCatcher().shown = false;
        popup->openLink (address);
    }
    else
    {
        popup->getAboutPanel().shown = true;
        popup->getClickCatcher().shown = true;
    }

    popup->getMenu().shown = false;
    popup->resized();
}
