#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the corner menu's three kinds of cell share: a rounded outline inset to 90 % of the cell,
// and a grey veil over it while the cell is pressed.
namespace MenuCellLook
{
    inline juce::Rectangle<float> cellRectangle (juce::Rectangle<int> bounds)
    {
        const auto W = (float) bounds.getWidth(), H = (float) bounds.getHeight();
        return { (W - 0.9f * W) / 2.0f, (H - 0.9f * H) / 2.0f, 0.9f * W, 0.9f * H };
    }

    inline void drawOutline (juce::Graphics& g, juce::Rectangle<float> cell, float width, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawRoundedRectangle (cell, 5.0f, 0.1f * width);
    }

    inline void drawPressedOverlay (juce::Graphics& g, juce::Rectangle<float> cell, bool pressed)
    {
        if (! pressed)
            return;

        g.setColour (juce::Colour (0x38808080));
        g.fillRoundedRectangle (cell, 5.0f);
    }
}
