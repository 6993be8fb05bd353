/*
 * Implements an image button whose label forwards its mouse events here, so presses on the text
 * count as presses on the button. A press swaps to the pressed image and, when the two images
 * differ, turns the text to the inactive colour. A release calls onClick and restores the colour.
 * Hover and exit can recolour the label and notify the owner.
 */
#include "editor/widgets/LoadSaveButtonComponent.h"

LoadSaveButtonComponent::LoadSaveButtonComponent (const juce::String& text, std::function<void()> clickCallback)
    : onClick (std::move (clickCallback))
{
    jassert (onClick != nullptr);

    setText (text);
    // active starts false, so this call gets past the early return and gives the label its active
    // colour.
    showActive();
    setTextJustification (juce::Justification::centred);
    // Presses on the text belong to the button.
    label.addMouseListener (this, true);
    label.setFont (resources->montserratSemiBoldFont);
    addAndMakeVisible (label);
}

LoadSaveButtonComponent::~LoadSaveButtonComponent()
{
    label.removeMouseListener (this);
}

void LoadSaveButtonComponent::setText (const juce::String& text)
{
    // Once setSuffix has run, every text gets the suffix appended.
    label.setText (suffixEnabled ? text + suffix : text, juce::dontSendNotification);
    label.repaint();
}

void LoadSaveButtonComponent::setSuffix (const juce::String& newSuffix)
{
    suffix = newSuffix;
    suffixEnabled = true;
    setText (label.getText());
}

void LoadSaveButtonComponent::setHoverColour (juce::Colour colour)
{
    hoverColour = colour;
    hoverEnabled = true;
}

void LoadSaveButtonComponent::setTextInset (float inset)
{
    textInset = inset;
    resized();
}

void LoadSaveButtonComponent::setTextJustification (juce::Justification justification)
{
    if (label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }

    resized();
}

void LoadSaveButtonComponent::setLabelColour (juce::Colour colour)
{
    label.setColour (juce::Label::textColourId, colour);
}

void LoadSaveButtonComponent::showActive()
{
    if (active)
        return;

    active = true;
    setLabelColour (activeTextColour);
    label.repaint();
}

void LoadSaveButtonComponent::showInactive()
{
    if (! active)
        return;

    setLabelColour (inactiveTextColour);
    label.repaint();
    active = false;
}

void LoadSaveButtonComponent::updateTextColour()
{
    setLabelColour (active ? activeTextColour : inactiveTextColour);
    label.repaint();
}

void LoadSaveButtonComponent::resized()
{
    const auto width = (float) getWidth();
    // At 40 px high with the default ratio 0.5 the text is 20 px tall; with a 200 px width and an
    // inset of 0.1 the label spans x 20 to 200.
    label.setFont (resources->montserratSemiBoldFont.withHeight ((float) getHeight() * fontHeightRatio));
    label.setBounds ((int) (width * textInset), 0, (int) (width - width * textInset), getHeight());
}

void LoadSaveButtonComponent::paint (juce::Graphics& g)
{
    // With no image for the current state nothing is painted here, and only the label shows.
    const auto* image = pressed ? pressedImage : normalImage;
    if (image == nullptr)
        return;

    image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void LoadSaveButtonComponent::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();

    // A button whose two images are one (a colour swatch, a name field) keeps its text colour.
    if (normalImage != pressedImage)
        setLabelColour (inactiveTextColour);
}

void LoadSaveButtonComponent::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    // onClick runs before the repaint and whatever the mouse position, so a release outside the
    // button still counts as a click.
    onClick();
    repaint();

    if (normalImage != pressedImage)
        setLabelColour (activeTextColour);
}

void LoadSaveButtonComponent::mouseEnter (const juce::MouseEvent&)
{
    if (! hoverEnabled)
        return;

    setLabelColour (hoverColour);
    label.repaint();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LoadSaveButtonComponent::mouseExit (const juce::MouseEvent& event)
{
    if (hoverEnabled)
    {
        showActive();
        showInactive();
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Events from the label arrive in its coordinates; the edge test is the button's.
    const auto position = event.getEventRelativeTo (this).position;
    // Leaving through the bottom edge (y at or past the height with x inside) does not count, so
    // onMouseExit is skipped in that case.
    const bool leftOverTopOrSides = position.x < 0.0f || position.x >= (float) getWidth() || position.y < 0.0f;

    if (onMouseExit != nullptr && leftOverTopOrSides)
        onMouseExit();
}
