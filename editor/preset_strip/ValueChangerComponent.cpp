/*
 * Draws and drags a reverb slider thumb. The attachment passes host changes to parameterChanged,
 * which places the thumb unless a drag is open. mouseDown opens a gesture, mouseDrag moves the
 * thumb and reports values, and mouseUp writes the last value and ends the gesture. The destructor
 * also ends a gesture that is still open.
 */
#include "editor/preset_strip/ValueChangerComponent.h"

#include "editor/theme/EditorResources.h"
#include "editor/theme/SharedDrawableEntries.h"
#include "editor/theme/ThemeManager.h"

namespace
{
    constexpr juce::uint8 draggingShadeAlpha = 0x33;
}

ValueChangerComponent::ValueChangerComponent (juce::RangedAudioParameter* parameterToChange, ThemeManager* manager)
    : themeManager (manager),
      parameter (parameterToChange),
      attachment (*parameterToChange, [this] (float newValue) { parameterChanged (newValue); })
{
    themeManager->addListener (this);
    value = parameter->getValue();
    thumbImage = juce::SharedResourcePointer<EditorResources>()->getSharedDrawable (SharedDrawableEntries::reverbThumb);
}

ValueChangerComponent::~ValueChangerComponent()
{
    // A host that saw the gesture begin must see it end.
    if (dragging)
        parameter->endChangeGesture();
}

void ValueChangerComponent::changeResource()
{
    const auto& colours = themeManager->getColours();
    normalColour = colours.getColour2();
    pressedColour = colours.getColour1();
    thumbImage = themeManager->getImages().getReverbThumb();
}

void ValueChangerComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // A press that follows no release continues the drag whose gesture is still open.
    if (! dragging)
    {
        dragging = true;
        attachment.beginGesture();
    }

    if (colourCallback != nullptr)
        colourCallback (pressedColour);

    lastScreenX = event.getScreenPosition().x;
    repaint();
}

void ValueChangerComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! dragging)
        return;

    const auto parentWidth = (float) getParentWidth();
    const auto width = (float) getWidth();
    const auto screenX = event.getScreenPosition().x;
    // The new left edge in parent coordinates is the screen movement since the last event added to
    // the current x, so a drag moves the thumb relative to where it started.
    auto x = screenX - lastScreenX + (float) getX();
    lastScreenX = screenX;

    float newValue = 0.0f;

    if (! limited)
    {
        if (x < 0.0f)
            x = 0.0f;
        else if (x + width > parentWidth * limit)
            x = parentWidth * limit - width;

        // The value is the left edge over the full travel, while the edge is capped at limit ×
        // parent width minus width. With parent 200, thumb 20 and limit 0.5, x is capped at 80,
        // giving 80 / 180 ≈ 0.44.
        newValue = x / (parentWidth - width);
    }
    else
    {
        // The travel shrinks to the limit and the value spans all of it. With parent 200, thumb 20
        // and limit 0.5, the travel is 90, so x at 90 gives 1.0. A travel of zero gives 0 instead
        // of a division.
        const auto travel = (parentWidth - width) * limit;
        x = x < 0.0f ? 0.0f : juce::jmin (travel, x);
        newValue = travel > 0.0f ? x / travel : 0.0f;
    }

    // This value is kept for the release; the parameter itself is not written during the drag.
    value = newValue;

    if (valueCallback != nullptr)
        valueCallback (newValue);

    setBounds ((int) x, getY(), getWidth(), getHeight());
}

void ValueChangerComponent::mouseUp (const juce::MouseEvent&)
{
    // A drag that began always ends here, even when the panel was disabled meanwhile (the reverb
    // type set to none by automation): the host's touch is released and the thumb follows its
    // parameter again.
    if (dragging)
        finishDrag();
}

void ValueChangerComponent::finishDrag()
{
    if (colourCallback != nullptr)
        colourCallback (normalColour);

    // The dragged value reaches the host once, inside the gesture that mouseDown opened.
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
    dragging = false;
    repaint();
}

void ValueChangerComponent::parameterChanged (float newValue)
{
    // The thumb stays under the mouse while it is dragged.
    if (dragging)
        return;

    value = newValue;
    const auto travel = (float) (getParentWidth() - getWidth());
    // This is the same placement as setThumbValue: travel × value × limit.
    setTopLeftPosition ((int) (travel * newValue * limit), getY());
    repaint();
}

void ValueChangerComponent::setThumbValue (float newLimit)
{
    limit = newLimit;
    const auto travel = (float) (getParentWidth() - getWidth());
    setBounds ((int) (travel * newLimit * value), 0, getWidth(), getHeight());
    repaint();
}

void ValueChangerComponent::paint (juce::Graphics& g)
{
    // Nothing is drawn until a drawable has been supplied.
    if (thumbImage == nullptr)
        return;

    thumbImage->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    if (dragging)
    {
        g.setColour (juce::Colours::black.withAlpha (draggingShadeAlpha));
        g.fillRect (thumbImage->getDrawableBounds());
    }
}
