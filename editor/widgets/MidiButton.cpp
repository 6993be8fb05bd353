/*
 * Toggles a switch parameter on release and repaints through the attachment whenever the parameter
 * changes, so host automation also updates the picture.
 */
#include "editor/widgets/MidiButton.h"

#include "parameters/OneGestureWrite.h"

MidiButton::MidiButton (juce::RangedAudioParameter* switchParameter)
    : parameter (switchParameter),
      attachment (std::make_unique<juce::ParameterAttachment> (*switchParameter, [this] (float) { repaint(); }))
{
}

MidiButton::~MidiButton() = default;

void MidiButton::setClickCallback (std::function<void()> callback)
{
    clickCallback = std::move (callback);
}

bool MidiButton::isOn() const
{
    // Any non-zero normalised value counts as on.
    return parameter->getValue() != 0.0f;
}

void MidiButton::setImages (const juce::Drawable* onImageToUse, const juce::Drawable* offImageToUse)
{
    onImage = onImageToUse;
    offImage = offImageToUse;
}

void MidiButton::mouseUp (const juce::MouseEvent&)
{
    // Flips 0 to 1 and any other value to 0, written inside a single change gesture.
    const auto newValue = parameter->getValue() == 0.0f ? 1.0f : 0.0f;
    writeAsOneGesture (*parameter, newValue);
    repaint();

    if (clickCallback != nullptr)
        clickCallback();
}

void MidiButton::paint (juce::Graphics& g)
{
    // Until the owner's first theme notification there are no images: plain red and green.
    const bool on = isOn();
    const auto* image = on ? onImage : offImage;

    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
    else
        g.fillAll (on ? juce::Colour (0xffff0000) : juce::Colour (0xff008000));
}
