#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse input through a top-level component's window, the way the windowing system delivers it:
// JUCE finds the component under the pointer and calls its handlers and its mouse listeners,
// with a second button during a drag handled as JUCE handles it. The component must be on the
// desktop (tests that use this run under Xvfb). Positions are relative to the window.
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& window) : peer (window.getPeer()) { jassert (peer != nullptr); }

    void move (juce::Point<int> position) { send (position, {}); }
    void press (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier) { send (position, buttons); }
    void drag (juce::Point<int> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier) { send (position, buttons); }
    void release (juce::Point<int> position) { send (position, {}); }

    void click (juce::Point<int> position)
    {
        press (position);
        release (position);
    }

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), juce::ModifierKeys::currentModifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    juce::ComponentPeer* peer;
};
