/*
 * A label that draws its text at half its height, for example 15 px in a 30 px label, with an
 * ellipsis when the text is too wide.
 */
#include "editor/widgets/ResponsiveFontLabel.h"

ResponsiveFontLabel::ResponsiveFontLabel() : juce::Label ({}, {})
{
    setText ("Responsive Font!", juce::dontSendNotification);
}

void ResponsiveFontLabel::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (resources->montserratSemiBoldFont.withHeight (0.5f * (float) getHeight()));
    g.drawText (getText(), getLocalBounds(), juce::Justification::centred, true);
}
