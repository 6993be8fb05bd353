#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sends mouse events to a component tree the way the windowing system would: the top component
// goes on the desktop, and each event enters through its window, so JUCE routes it (enter and
// exit, the component under the pointer, mouse listeners, drags) exactly as for a user's mouse.
// Positions are given in the target component's own coordinates. Needs a display (Xvfb).
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& topComponent) : top (topComponent)
    {
        top.setTopLeftPosition (0, 0);
        top.setVisible (true);
        top.addToDesktop (0);
        // Keep the real pointer off the window, so that nothing but these events moves the mouse.
        juce::Desktop::setMousePosition ({ 1919, 1079 });
    }

    ~MouseDriver()
    {
        if (buttonDown)
            send (lastPosition, {});

        top.removeFromDesktop();
    }

    void move (juce::Component& target, juce::Point<float> position) { send (toPeer (target, position), {}); }

    void press (juce::Component& target, juce::Point<float> position)
    {
        move (target, position);
        buttonDown = true;
        send (toPeer (target, position), juce::ModifierKeys::leftButtonModifier);
    }

    void drag (juce::Component& target, juce::Point<float> position)
    {
        send (toPeer (target, position), juce::ModifierKeys::leftButtonModifier);
    }

    void release (juce::Component& target, juce::Point<float> position)
    {
        buttonDown = false;
        send (toPeer (target, position), {});
    }

    void click (juce::Component& target, juce::Point<float> position)
    {
        press (target, position);
        release (target, position);
    }

    // A click in the middle of the target.
    void click (juce::Component& target) { click (target, target.getLocalBounds().toFloat().getCentre()); }

    juce::Component& getTop() noexcept { return top; }

private:
    juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const
    {
        return top.getLocalPoint (&target, position);
    }

    void send (juce::Point<float> peerPosition, juce::ModifierKeys buttons)
    {
        lastPosition = peerPosition;
        // A second apart, so that no two clicks count as a double click.
        time += 1000;

        if (auto* peer = top.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peerPosition, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& top;
    juce::Point<float> lastPosition;
    juce::int64 time = juce::Time::currentTimeMillis();
    bool buttonDown = false;
};
