#include "editor/corner_menu/PitchMenu.h"

#include "editor/corner_menu/MenuCellLook.h"
#include "parameters/OneGestureWrite.h"

namespace
{
    constexpr int valueLabelBackground = 21; // shared drawable; never drawn, the cell paints itself
}

PitchMenu::PitchMenu (int personIndexToShow, juce::RangedAudioParameter* transposParameter, ThemeManager* themeManagerToFollow)
    : SaldenoClickableLabelComponent (transposParameter, 0, juce::SharedResourcePointer<EditorResources>()->getSharedDrawable (valueLabelBackground)),
      themeManager (themeManagerToFollow),
      personIndex (personIndexToShow),
      transpos (transposParameter)
{
    stopTimer();
    themeManager->addListener (this);

    // The base listens already; JUCE keeps one registration, so each event arrives once.
    valueLabel.addMouseListener (this, false);

    editorTextColour = themeManager->getColours().getColour0();
    editorHighlightColour = themeManager->getColours().getColour1();
    setFontHeightRatio (0.54f);
}

PitchMenu::~PitchMenu()
{
    stopTimer();

    // The editor can close in the middle of a drag: the host must still see the gesture end.
    endDragGesture();
}

void PitchMenu::endDragGesture()
{
    if (! gestureOpen)
        return;

    transpos->endChangeGesture();
    gestureOpen = false;
}

void PitchMenu::mouseDown (const juce::MouseEvent& event)
{
    // A press while the last release is still counting: late enough, that release was a single click.
    if (isTimerRunning())
    {
        stopTimer();
        if (tickCount > earlySingleClickTicks)
            valueLabel.showEditor();
    }

    lastScreenY = event.getScreenY();
    pressed = true;
    dragged = false;
    accumulatedDrag = 0;
    repaint();
}

void PitchMenu::mouseDrag (const juce::MouseEvent& event)
{
    dragged = true;
    accumulatedDrag += event.getScreenY() - lastScreenY;

    // Whole steps only, an exact step included; the rest stays for the next event.
    const auto steps = (float) accumulatedDrag / stepSize;
    if (std::abs (steps) >= 1.0f)
    {
        const auto wholeSteps = (int) steps;
        accumulatedDrag = (int) ((float) accumulatedDrag - (float) wholeSteps * stepSize);

        // Read through the parameter, which snaps to whole semitones, so truncation cannot drop one.
        const auto& semitones = transpos->getNormalisableRange();
        const auto current = (int) transpos->convertFrom0to1 (transpos->getValue());
        const auto newValue = semitones.convertTo0to1 (semitones.snapToLegalValue ((float) (current - wholeSteps)));

        if (newValue >= 0.0f && newValue <= 1.0f)
        {
            // The whole drag is one gesture; a click that steps nothing sends none.
            if (! gestureOpen)
            {
                transpos->beginChangeGesture();
                gestureOpen = true;
            }

            transpos->setValueNotifyingHost (newValue);
        }
    }

    lastScreenY = event.getScreenY();
}

void PitchMenu::mouseUp (const juce::MouseEvent&)
{
    endDragGesture();
    pressed = false;
    repaint();
    tickCount = 0;
    startTimer (clickTimerMilliseconds);
}

void PitchMenu::mouseDoubleClick (const juce::MouseEvent&)
{
    // The double click arrives after the second release, outside any drag's gesture.
    writeAsOneGesture (*transpos, 0.5f);
    stopTimer();
}

void PitchMenu::timerCallback()
{
    ++tickCount;
    if (tickCount < singleClickTicks || pressed)
        return;

    stopTimer();
    if (! dragged)
        valueLabel.showEditor();
}

void PitchMenu::paint (juce::Graphics& g)
{
    MenuCellLook::drawOutline (g, cellRectangle, (float) getWidth(), onColour);
    MenuCellLook::drawPressedOverlay (g, cellRectangle, pressed);
}

void PitchMenu::resized()
{
    cellRectangle = MenuCellLook::cellRectangle (getLocalBounds());
    valueLabel.setFont (resources->droidSansBoldFont.withHeight (0.55f * (float) getHeight()));
    valueLabel.setBounds (getLocalBounds());
}

void PitchMenu::changeResource()
{
    onColour = themeManager->getColours().getColour0();
    valueLabel.setColour (juce::Label::textColourId, onColour);
}
