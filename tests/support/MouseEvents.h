#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events for components that have no window: each call builds the event JUCE would deliver
// from the main mouse source at a screen position and calls the handler directly. The buttons
// held are also written to ModifierKeys::currentModifiers, which handlers read during drags.
namespace MouseEvents
{
    inline juce::MouseEvent eventAt (juce::Component& target, juce::Point<int> screenPosition, juce::ModifierKeys modifiers)
    {
        const auto local = target.getLocalPoint (nullptr, screenPosition).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, local, now, 1, false);
    }

    inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys both { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier };

    inline void press (juce::Component& target, juce::Point<int> screenPosition, juce::ModifierKeys buttons = left)
    {
        juce::ModifierKeys::currentModifiers = buttons;
        target.mouseDown (eventAt (target, screenPosition, buttons));
    }

    inline void drag (juce::Component& target, juce::Point<int> screenPosition, juce::ModifierKeys buttons = left)
    {
        juce::ModifierKeys::currentModifiers = buttons;
        target.mouseDrag (eventAt (target, screenPosition, buttons));
    }

    // The event carries the button that was let go; afterwards none is held.
    inline void release (juce::Component& target, juce::Point<int> screenPosition, juce::ModifierKeys buttons = left)
    {
        juce::ModifierKeys::currentModifiers = {};
        target.mouseUp (eventAt (target, screenPosition, buttons));
    }

    inline void click (juce::Component& target, juce::Point<int> screenPosition)
    {
        press (target, screenPosition);
        release (target, screenPosition);
    }
}
