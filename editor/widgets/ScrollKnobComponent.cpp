#include "editor/widgets/ScrollKnobComponent.h"

ScrollKnobComponent::ScrollKnobComponent (juce::Drawable* knobImage, juce::RangedAudioParameter* parameterToControl,
                                          float defaultNormalisedValue, float sweepDegrees)
    : sweep (sweepDegrees / 180.0f * juce::MathConstants<float>::pi),
      startAngle (-sweep / 2.0f),
      defaultValue (defaultNormalisedValue),
      parameter (parameterToControl),
      knobDrawable (knobImage),
      attachment (*parameterToControl,
                  [this] (float)
                  {
                      // A drag in progress owns the angle; the next change after it re-reads.
                      if (! dragging)
                          readAngleFromParameter();
                  })
{
    readAngleFromParameter();
}

ScrollKnobComponent::~ScrollKnobComponent()
{
    // The editor can close in the middle of a drag: the host must still see the gesture end.
    if (dragging)
        parameter->endChangeGesture();
}

void ScrollKnobComponent::readAngleFromParameter()
{
    angle = parameter->getValue() * sweep;
    updateTransform();
}

void ScrollKnobComponent::setKnobDrawable (juce::Drawable* newKnobImage)
{
    knobDrawable = newKnobImage;
    readAngleFromParameter();
}

void ScrollKnobComponent::setStepped()
{
    const auto& range = parameter->getNormalisableRange();
    stepped = true;
    stepAngle = sweep / (std::abs (range.convertFrom0to1 (1.0f)) + std::abs (range.convertFrom0to1 (0.0f)));
}

void ScrollKnobComponent::updateTransform()
{
    if (knobDrawable == nullptr)
        return;

    const auto pivot = knobDrawable->getLocalBounds().toFloat().getCentre();
    knobDrawable->setTransform (juce::AffineTransform::rotation (startAngle + angle, pivot.x, pivot.y));
    repaint();
}

void ScrollKnobComponent::paint (juce::Graphics& g)
{
    if (knobDrawable == nullptr)
        return;

    // The drawable's own rotation applies inside the placement, so it turns about its centre.
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::fillDestination)
                               .getTransformToFit (knobDrawable->getDrawableBounds(), getLocalBounds().toFloat());
    knobDrawable->draw (g, 1.0f, placement);
}

void ScrollKnobComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // A second press cannot arrive before the first release; should one, its gesture is already open.
    if (! dragging)
    {
        dragging = true;
        attachment.beginGesture();
    }

    lastY = (float) event.y;

    const auto buttons = juce::ModifierKeys::currentModifiers;
    if (buttons.isRightButtonDown())
        sensitivity = fineSensitivity;
    else if (buttons.isLeftButtonDown())
        sensitivity = normalSensitivity;

    // The pair's first click ended its own gesture on its release; this second press opened the
    // one the reset is written in, and its release ends it.
    if (event.getNumberOfClicks() == 2)
    {
        angle = sweep * defaultValue;
        parameter->setValueNotifyingHost (angle / sweep);
        updateTransform();
    }
}

void ScrollKnobComponent::mouseDrag (const juce::MouseEvent& event)
{
    // Only a press on an enabled knob opened a gesture and set where the drag is measured from;
    // a knob enabled while the button is held from an earlier press drags nothing.
    if (! dragging || ! isEnabled())
        return;

    const auto y = (float) event.y;
    if (lastY > y)
        rotateBy (std::abs (y - lastY) * sensitivity);
    else if (lastY < y)
        rotateBy (-std::abs (y - lastY) * sensitivity);

    lastY = y;
}

void ScrollKnobComponent::mouseUp (const juce::MouseEvent&)
{
    // Closes exactly the gesture a press opened, even when the knob was disabled meanwhile.
    if (! dragging)
        return;

    parameter->endChangeGesture();
    dragging = false;

    // Changes from elsewhere were ignored during the drag, and the host's wrapper repeats no value
    // that did not change: without a read here the knob would keep showing the dragged value.
    readAngleFromParameter();
}

void ScrollKnobComponent::rotateBy (float angleDelta)
{
    if (stepped)
    {
        stepRemainder += angleDelta;
        if (std::abs (stepRemainder) < stepAngle)
        {
            updateTransform();
            return;
        }

        const auto steps = (float) (int) (stepRemainder / stepAngle);
        angle += steps * stepAngle;
        stepRemainder -= steps * stepAngle;
    }
    else
    {
        angle += angleDelta;
    }

    if (angle < 0.0f)
        angle = 0.0f;
    else if (angle > sweep)
        angle = sweep;

    parameter->setValueNotifyingHost (angle / sweep);
    updateTransform();
}

void ScrollKnobComponent::timerCallback()
{
    readAngleFromParameter();
    stopTimer();
}
