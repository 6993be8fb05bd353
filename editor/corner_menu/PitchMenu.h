#pragma once

#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/SaldenoClickableLabelComponent.h"
#include "editor/theme/ThemeManager.h"

// A PITCH cell of the corner menu: one person's transposition in semitones. Dragging it steps the
// transposition (up raises it), a double click resets it to 0, and a single click opens the text
// field once the double-click time has passed without a second click.
class PitchMenu : public SaldenoClickableLabelComponent, public juce::Timer, public ResourceChanger
{
public:
    static constexpr int clickTimerMilliseconds = 10;
    // Ticks after a release before a click counts as single; and the ticks after which a new
    // press already counts the previous click as single.
    static constexpr int singleClickTicks = 16;
    static constexpr int earlySingleClickTicks = 8;

    PitchMenu (int personIndexToShow, juce::RangedAudioParameter* transposParameter, ThemeManager* themeManagerToFollow);
    ~PitchMenu() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeResource() override;

    bool isPressed() const { return pressed; }
    int getPersonIndex() const { return personIndex; }

private:
    ThemeManager* themeManager = nullptr;
    // Ends the drag's gesture, when its first step opened one.
    void endDragGesture();

    bool pressed = false;
    bool dragged = false;
    bool gestureOpen = false; // from a drag's first step until its release
    int personIndex = 0;
    int tickCount = 0;
    int lastScreenY = 0;
    int accumulatedDrag = 0;
    float stepSize = 10.0f; // pixels of vertical drag per semitone
    juce::Rectangle<float> cellRectangle;
    juce::Colour onColour { 0xff22a3e0 };
    juce::RangedAudioParameter* transpos = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchMenu)
};
