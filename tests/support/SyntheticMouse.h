#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drives a component with mouse events the way a window system does: the component is placed in
// a window of its own, off the screen, and every press, drag and release goes through the
// window's peer, so JUCE dispatches them as it would real input (mouse listeners, double clicks,
// drags outside, modal fields). Needs a display; the editor tests run under Xvfb. Held buttons are also written to
// juce::ModifierKeys::currentModifiers, as the platform layer does.
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& target)
    {
        // Off the screen: no real pointer can reach it, and it covers nothing that other tests
        // on the same display capture.
        window.setBounds (target.getBounds().withPosition (offScreen, offScreen).expanded (margin));
        window.addAndMakeVisible (target);
        target.setTopLeftPosition (margin, margin);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~SyntheticMouse()
    {
        if (buttonsDown.isAnyMouseButtonDown())
            release (window, {});

        window.removeFromDesktop();
        window.removeAllChildren();
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }
    static juce::ModifierKeys middle() { return juce::ModifierKeys::middleButtonModifier; }

    // Positions are in the coordinates of the component given, which must lie inside the target,
    // taken where the component is at the time of the event.
    void press (juce::Component& on, juce::Point<int> at, juce::ModifierKeys buttons = left())
    {
        // Separate presses lie far apart in time, so they never join into a double click.
        time += 1000;
        buttonsDown = buttons;
        send (inWindow (on, at));
    }

    void drag (juce::Component& on, juce::Point<int> at) { send (inWindow (on, at)); }

    // Moves the pointer with no button held: enter, exit and hover.
    void move (juce::Component& on, juce::Point<int> at) { send (inWindow (on, at)); }

    void release (juce::Component& on, juce::Point<int> at)
    {
        buttonsDown = {};
        send (inWindow (on, at));
    }

    void click (juce::Component& on, juce::Point<int> at, juce::ModifierKeys buttons = left())
    {
        press (on, at, buttons);
        release (on, at);
    }

    void click (juce::Component& on) { click (on, on.getLocalBounds().getCentre()); }

    // Two clicks within JUCE's double-click time: the second press counts two clicks, and the
    // double click arrives after the second release.
    void doubleClick (juce::Component& on, juce::Point<int> at)
    {
        click (on, at);
        buttonsDown = left();
        send (inWindow (on, at));
        release (on, at);
    }

    // Presses, moves the pointer by dy pixels per drag event (from where the press was, so a
    // component that moves along does not move the pointer), and releases where it ends.
    void dragBy (juce::Component& on, juce::Point<int> from, std::initializer_list<int> steps,
                 juce::ModifierKeys buttons = left())
    {
        auto at = inWindow (on, from);
        time += 1000;
        buttonsDown = buttons;
        send (at);
        for (const int dy : steps)
        {
            at.y += (float) dy;
            send (at);
        }
        buttonsDown = {};
        send (at);
    }

    juce::Component& getWindow() { return window; }

private:
    juce::Point<float> inWindow (juce::Component& on, juce::Point<int> at) { return window.getLocalPoint (&on, at).toFloat(); }

    void send (juce::Point<float> inWindowCoordinates)
    {
        time += 10;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttonsDown.getRawFlags());

        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindowCoordinates, buttonsDown,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    static constexpr int margin = 20;
    static constexpr int offScreen = -4000;
    juce::Component window;
    juce::ModifierKeys buttonsDown;
    juce::int64 time = juce::Time::currentTimeMillis();
};
