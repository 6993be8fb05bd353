#include "editor/stage/PersonComponent.h"

#include <cmath>

namespace
{
    // The smallest movement, in screen pixels along one axis, that decides what a drag changes.
    constexpr int kAxisLockPixels = 5;

    juce::uint8 alphaByte (float alpha)
    {
        if (alpha <= 0.0f)
            return 0;
        if (alpha >= 1.0f)
            return 255;
        return (juce::uint8) std::round (alpha * 255.0f);
    }

    // Each channel moved towards white: 255 − (255 − c) × 5/7.
    juce::Colour brightenedOutline (juce::Colour c)
    {
        const auto lift = [] (juce::uint8 channel) { return (juce::uint8) (255.0f - (255.0f - (float) channel) * 5.0f / 7.0f); };
        return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
    }
}

PersonComponent::PersonComponent (int index, MovedCallback moved, SelectCallback select, const PersonParameters& parameters)
    : selectCallback (std::move (select)),
      movedCallback (std::move (moved)),
      panParameter (&parameters.pan),
      distanceParameter (&parameters.distance),
      transposParameter (&parameters.transpos),
      loudnessParameter (&parameters.loudness),
      bypassParameter (&parameters.bypass)
{
    panAttachment = std::make_unique<juce::ParameterAttachment> (*panParameter, [this] (float) { panChanged(); });
    distanceAttachment = std::make_unique<juce::ParameterAttachment> (*distanceParameter, [this] (float value) { distanceChanged (value); });
    transposAttachment = std::make_unique<juce::ParameterAttachment> (*transposParameter, [] (float) {});
    loudnessAttachment = std::make_unique<juce::ParameterAttachment> (*loudnessParameter, [this] (float) { loudnessChanged(); });
    bypassAttachment = std::make_unique<juce::ParameterAttachment> (*bypassParameter, [this] (float value) { bypassChanged (value); });

    labelFont = resources->droidSansBoldFont;

    setComponentID (juce::String (index));
    setBufferedToImage (true);
    orderPosition = index;

    numberLabel.setText (juce::String (getComponentID().getIntValue() + 1), juce::dontSendNotification);
    numberLabel.setJustificationType (juce::Justification::centred);
    numberLabel.addMouseListener (this, true);
    addAndMakeVisible (numberLabel);

    // Shown or hidden by the first Bypass delivery.
    bypassLabel.setText ("B", juce::dontSendNotification);
    bypassLabel.setJustificationType (juce::Justification::centred);
    bypassLabel.addMouseListener (this, true);
    addAndMakeVisible (bypassLabel);

    updateFillColour();
    setOutlineColour (outlineColour);
}

PersonComponent::~PersonComponent()
{
    // The host's window can close in the middle of a drag; its gestures still end. The box is not
    // placed: the stage it would report to goes with it, and the next editor places it afresh.
    endOpenGestures();
}

//==============================================================================
void PersonComponent::panChanged()
{
    if (dragging)
        return;

    placeFromParameters();
}

void PersonComponent::distanceChanged (float)
{
    if (dragging)
        return;

    placeFromParameters();
}

void PersonComponent::loudnessChanged()
{
    updateFillColour();
    repaint();
}

void PersonComponent::bypassChanged (float bypassValue)
{
    const auto bypassed = bypassValue != 0.0f;
    currentAlpha = bypassed ? bypassedAlpha : normalAlpha;
    bypassLabel.setVisible (bypassed);
    repaint();
}

void PersonComponent::setOutlineColour (juce::Colour colour)
{
    outlineColour = colour;
    numberLabel.setColour (juce::Label::textColourId, colour);
    bypassLabel.setColour (juce::Label::textColourId, colour);
}

void PersonComponent::updateFillColour()
{
    // Every channel rises with loudness, by the distance between the two ends.
    const auto v = loudnessParameter->getValue();
    const auto blend = [v] (juce::uint8 low, juce::uint8 high)
    {
        return (juce::uint8) ((float) low + std::abs ((float) high - (float) low) * v);
    };

    fillColour = juce::Colour (blend (lowFillColour.getRed(), highFillColour.getRed()),
                               blend (lowFillColour.getGreen(), highFillColour.getGreen()),
                               blend (lowFillColour.getBlue(), highFillColour.getBlue()),
                               alphaByte (normalAlpha));
}

//==============================================================================
void PersonComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> box (std::round ((w - 0.95f * w) / 2.0f),
                                      std::round ((h - 0.965f * h) / 2.0f),
                                      std::round (0.95f * w),
                                      std::round (0.97f * h));
    const auto alpha = alphaByte (currentAlpha);
    const auto corner = (float) cornerSize;

    g.setColour (fillColour.withAlpha (alpha));
    g.fillRoundedRectangle (box, corner);

    g.setColour (outlineColour.withAlpha (alpha));
    g.drawRoundedRectangle (box, corner, 2.5f);

    g.setColour (brightenedOutline (outlineColour).withAlpha (alpha));
    g.drawRoundedRectangle (box, corner, 0.5f);
}

void PersonComponent::resized()
{
    const auto h = (float) getHeight();
    const auto labelHeight = 0.122f * h;
    const auto font = labelFont.withHeight (labelHeight);

    numberLabel.setFont (font);
    numberLabel.setBounds (0, (int) std::round (0.065f * h), getWidth(), (int) std::round (labelHeight));

    bypassLabel.setFont (font);
    bypassLabel.setBounds (0, (int) std::round (0.1f * h + 1.2f * labelHeight), getWidth(), (int) std::round (labelHeight));
}

//==============================================================================
void PersonComponent::placeFromValues (float pan, float distance)
{
    const auto standing = PersonPlacement::standingFor (geometry, pan, distance);
    placedPan = pan;
    placement = standing.box;
    setBounds (placement.toBounds());

    // A box that keeps its size is drawn from its cached image, which has the old corners.
    if (standing.cornerSize != cornerSize)
    {
        cornerSize = standing.cornerSize;
        repaint();
    }
}

void PersonComponent::placeFromParameters()
{
    // A change that arrives before the first layout finds no stage to stand on; the layout
    // places the person from the values it then holds.
    if (! laidOut)
        return;

    // Both values, whichever of them changed: a Pan that arrives before its Distance (or after)
    // puts the box where a layout of the two puts it.
    placeFromValues (panParameter->getValue(), distanceParameter->getValue());
    movedCallback (this);
}

void PersonComponent::updatePosition()
{
    laidOut = true;

    // The values go through the callbacks, as any later change does.
    panAttachment->sendInitialUpdate();
    distanceAttachment->sendInitialUpdate();
    bypassAttachment->sendInitialUpdate();
}

//==============================================================================
void PersonComponent::mouseDown (const juce::MouseEvent& e)
{
    // A press while a drag is still open (a release the component never saw) ends it first.
    endDrag();

    if (e.mods.isLeftButtonDown())
        leftButtonDrives = true;
    if (e.mods.isRightButtonDown())
        leftButtonDrives = false;

    dragging = true;
    panAttachment->beginGesture();
    distanceAttachment->beginGesture();
    draggedPan = panParameter->getValue();
    draggedDistance = distanceParameter->getValue();

    accumulatedHorizontal = 0;
    accumulatedVertical = 0;
    horizontalAxis = false;
    verticalAxis = false;
    leftButtonWasUp = true;
    rightButtonWasUp = true;

    selectCallback (getIndex());
    movedCallback (this);

    resetDragReference (e);
    axisDecided = false;
    previousScreenX = (float) e.getScreenX();
    previousScreenY = (float) e.getScreenY();
}

void PersonComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Every press of a button during the drag restarts the reference, so a change of the driving
    // button never makes the box jump.
    const auto buttons = juce::ModifierKeys::currentModifiers;
    trackButton (buttons.isLeftButtonDown(), leftButtonWasUp, true, e);
    // Checked second, so the right button rules while both are held.
    trackButton (buttons.isRightButtonDown(), rightButtonWasUp, false, e);

    if (! axisDecided)
    {
        const auto dx = (float) e.getScreenX() - previousScreenX;
        const auto dy = (float) e.getScreenY() - previousScreenY;
        accumulatedHorizontal = (int) (std::abs (dx) + (float) accumulatedHorizontal);
        accumulatedVertical = (int) (std::abs (dy) + (float) accumulatedVertical);

        if (accumulatedHorizontal > kAxisLockPixels)
            horizontalAxis = true;
        else if (accumulatedVertical > kAxisLockPixels)
            verticalAxis = true;

        if (horizontalAxis || verticalAxis)
        {
            axisDecided = true;
            resetDragReference (e);
        }

        previousScreenX = (float) e.getScreenX();
        previousScreenY = (float) e.getScreenY();
    }

    if (horizontalAxis || verticalAxis)
    {
        // Only the movement along the locked axis counts; the right button hands it to the other
        // parameter: sideways then changes the Distance, up and down the Pan.
        const auto movement = horizontalAxis ? (float) (e.getScreenX() - lastScreenX) : (float) e.getScreenY() - lastScreenY;
        resetDragReference (e);

        if (horizontalAxis == leftButtonDrives)
            dragPan (movement);
        else
            dragDistance (movement);
    }

    movedCallback (this);
}

void PersonComponent::trackButton (bool held, bool& wasUp, bool drivesWhenHeld, const juce::MouseEvent& e)
{
    if (held)
    {
        leftButtonDrives = drivesWhenHeld;
        if (wasUp)
        {
            wasUp = false;
            resetDragReference (e);
        }
    }
    else
    {
        if (! leftButtonWasUp && ! rightButtonWasUp)
            resetDragReference (e);
        wasUp = true;
    }
}

void PersonComponent::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void PersonComponent::resetDragReference (const juce::MouseEvent& e)
{
    lastScreenX = e.getScreenX();
    lastScreenY = (float) e.getScreenY();
}

void PersonComponent::dragPan (float movement)
{
    if (movement == 0.0f)
        return;

    const auto pan = panAfterDrag (draggedPan, draggedDistance, movement);
    if (pan == draggedPan)
        return;

    draggedPan = pan;
    placeFromValues (draggedPan, draggedDistance);
    movedCallback (this);
    writeToHost (*panParameter, pan);
}

float PersonComponent::panAfterDrag (float pan, float distance, float movement) const
{
    using PersonPlacement::Side;

    // The pan moves on from the value the drag holds, not from the box's whole-pixel edges, one
    // pixel at a time: a box the side margin holds back grows or shrinks as its pan changes, and
    // the room a pixel is measured against with it, so a fast drag stepping over many pixels at
    // once lands where a slow one does, and never steps back.
    const auto towards = movement > 0.0f ? Side::right : Side::left;
    const auto direction = movement > 0.0f ? 1.0f : -1.0f;

    for (auto remaining = std::abs (movement); remaining > 0.0f; remaining -= 1.0f)
    {
        // A box the margin it is pushed against holds back stays, and so does its pan.
        const auto standing = PersonPlacement::standingFor (geometry, pan, distance);
        if (standing.heldBy == towards)
            break;

        // A stage with no room has no pan to move through.
        const auto room = PersonPlacement::roomAt (geometry, standing.box.bottom);
        if (! (room > 0.0f))
            break;

        const auto step = direction * juce::jmin (1.0f, remaining) / room;
        const auto next = heldValue (*panParameter, juce::jlimit (0.0f, 1.0f, pan + step));
        if (! std::isfinite (next) || next == pan)
            break;

        pan = next;
    }

    return pan;
}

void PersonComponent::dragDistance (float movement)
{
    if (movement == 0.0f)
        return;

    // From the bottom the box stands on: a box the side margin holds back has no room forward,
    // whatever its Distance says, and a drag forward must not pull the voice back to it.
    const auto frontLine = geometry.backLine + geometry.depthSpan;
    const auto proposed = juce::jlimit (geometry.backLine, frontLine, placement.bottom + movement);
    const auto bottom = PersonPlacement::limitBottom (geometry, placedPan, getBounds(), proposed).bottom;
    if (bottom == placement.bottom)
        return;

    const auto distance = (bottom - geometry.backLine) / geometry.depthSpan;
    if (! std::isfinite (distance))
        return;

    draggedDistance = heldValue (*distanceParameter, distance);
    placeFromValues (draggedPan, draggedDistance);
    movedCallback (this);
    writeToHost (*distanceParameter, distance);
}

float PersonComponent::heldValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    // What the parameter answers after it was set to this value.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised));
}

void PersonComponent::writeToHost (juce::RangedAudioParameter& parameter, float normalised)
{
    // Rounded box edges can put a value a hair outside 0 to 1, and a degenerate stage can give
    // no number at all.
    if (! std::isfinite (normalised))
        return;

    // A value the parameter already holds is not sent again.
    const auto limited = juce::jlimit (0.0f, 1.0f, normalised);
    if (heldValue (parameter, limited) == parameter.getValue())
        return;

    parameter.setValueNotifyingHost (limited);
}

void PersonComponent::endDrag()
{
    if (! dragging)
        return;

    endOpenGestures();
    // The drag's own writes are what the parameters hold unless the host wrote since; either way
    // the box now shows the values the voice plays.
    placeFromParameters();
}

void PersonComponent::endOpenGestures()
{
    if (! dragging)
        return;

    panAttachment->endGesture();
    distanceAttachment->endGesture();
    dragging = false;
}
