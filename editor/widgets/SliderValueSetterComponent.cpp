#include "editor/widgets/SliderValueSetterComponent.h"

#include "parameters/OneGestureWrite.h"

SliderValueSetterComponent::SliderValueSetterComponent (juce::RangedAudioParameter* parameterToControl)
    : parameter (parameterToControl),
      attachment (*parameterToControl,
                  [this] (float)
                  {
                      // A double click has placed the thumb already; a drag places it itself.
                      if (skipNextUpdate)
                      {
                          skipNextUpdate = false;
                          return;
                      }

                      if (! dragging)
                          moveTo (travel() * parameter->getValue());
                  })
{
    setBufferedToImage (true);
}

SliderValueSetterComponent::~SliderValueSetterComponent()
{
    // The editor can close in the middle of a drag: the host must still see the gesture end.
    if (dragging)
        parameter->endChangeGesture();
}

float SliderValueSetterComponent::parentHeight() const
{
    if (auto* parent = getParentComponent())
        return (float) parent->getHeight();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        return (float) display->userArea.getHeight();

    return 0.0f;
}

float SliderValueSetterComponent::travel() const
{
    return parentHeight() - (float) getHeight();
}

// Without travel the thumb rests at the top.
void SliderValueSetterComponent::moveTo (float y)
{
    setTopLeftPosition (getX(), travel() > 0.0f ? (int) std::round (y) : 0);
}

void SliderValueSetterComponent::setThumbImage (const juce::Drawable* image)
{
    thumbImage = image;
    repaint();
}

void SliderValueSetterComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! dragging)
    {
        dragging = true;
        attachment.beginGesture();
    }

    lastScreenY = event.getScreenPosition().y;
    if (travel() > 0.0f)
        parameter->setValueNotifyingHost (parameter->getValue());
}

void SliderValueSetterComponent::mouseDrag (const juce::MouseEvent& event)
{
    const auto screenY = event.getScreenPosition().y;
    const auto dy = screenY - lastScreenY;
    lastScreenY = screenY;

    const auto available = travel();
    if (available <= 0.0f)
        return;

    auto y = juce::jmax (0.0f, (float) getY() + dy);
    if ((float) getHeight() + y > parentHeight())
        y = available;

    parameter->setValueNotifyingHost (y / available);
    moveTo (y);

    if (auto* parent = getParentComponent())
        parent->repaint();
}

void SliderValueSetterComponent::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    parameter->endChangeGesture();
    dragging = false;

    // A host change that arrived after the last drag event moved nothing, and no repeat of it
    // will come: the thumb and the fill take what the parameter holds now.
    moveTo (travel() * parameter->getValue());
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void SliderValueSetterComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (travel() <= 0.0f)
        return;

    skipNextUpdate = true;
    // The double click arrives after the second release has closed that press's gesture.
    writeAsOneGesture (*parameter, defaultValue);
    moveTo (travel() * defaultValue);
}

void SliderValueSetterComponent::paint (juce::Graphics& g)
{
    if (thumbImage != nullptr)
        thumbImage->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}
