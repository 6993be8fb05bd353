/*
 * Toggles a bypass parameter on release and draws itself from the parameter's current value. The
 * ParameterAttachment's callback recolours the label and repaints on every value change, whether
 * it comes from this button or from elsewhere. mouseUp therefore only writes the value and leaves
 * the display to that callback. Images and colours start from the shared drawables and are
 * replaced by the owner through setImages and setColours.
 */
#include "editor/main_panel/BypassButton.h"

#include "parameters/OneGestureWrite.h"

namespace
{
    constexpr int offStartingImage = 20; // shared drawables, both 85 x 52
    constexpr int onStartingImage = 21;
    constexpr juce::uint8 offTextAlpha = 0x4c;
}

BypassButton::BypassButton (juce::RangedAudioParameter* bypassParameter)
    : parameter (bypassParameter),
      attachment (*bypassParameter,
                  [this] (float)
                  {
                      updateLabelColour();
                      repaint();
                  })
{
    onImage = resources->getSharedDrawable (onStartingImage);
    offImage = resources->getSharedDrawable (offStartingImage);

    label.setText ("BPASS", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff477998));
    label.setFont (resources->montserratSemiBoldFont);
    // A click on the text is a click on the button.
    label.addMouseListener (this, false);
    addAndMakeVisible (label);
}

BypassButton::~BypassButton()
{
    // Undoes the constructor's registration on the label.
    label.removeMouseListener (this);
}

void BypassButton::setImages (const juce::Drawable* onImageToUse, const juce::Drawable* offImageToUse)
{
    onImage = onImageToUse;
    offImage = offImageToUse;
}

void BypassButton::setColours (juce::Colour onColourToUse, juce::Colour offColourToUse)
{
    onColour = onColourToUse;
    offColour = offColourToUse;
    updateLabelColour();
}

bool BypassButton::isEngaged() const
{
    // Any non-zero normalised value counts as engaged.
    return parameter->getValue() != 0.0f;
}

void BypassButton::updateLabelColour()
{
    // The off colour gets the fixed alpha offTextAlpha, so an unengaged label reads faded.
    label.setColour (juce::Label::textColourId, isEngaged() ? onColour : offColour.withAlpha (offTextAlpha));
}

void BypassButton::mouseDown (const juce::MouseEvent&)
{
    // Only repaints; the button keeps no pressed state of its own.
    repaint();
}

void BypassButton::mouseUp (const juce::MouseEvent&)
{
    // Zero becomes 1; any other value becomes 0.
    const auto newValue = parameter->getValue() == 0.0f ? 1.0f : 0.0f;
    writeAsOneGesture (*parameter, newValue);
}

void BypassButton::paint (juce::Graphics& g)
{
    // A theme with no image for the current state leaves the button blank, with only the label
    // drawn over it.
    if (const auto* image = isEngaged() ? onImage : offImage)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void BypassButton::resized()
{
    // The text height follows the button: 52 % of its height.
    label.setFont (resources->montserratSemiBoldFont.withHeight ((float) getHeight() * 0.52f));
    label.setBounds (getLocalBounds());
}
