#include "StartingKnobs.h"

namespace
{
    using Point = juce::Point<float>;

    // A pointer from near the centre towards twelve o'clock, with a soft halo; the knob turns it.
    void pointer (juce::Graphics& g, Point centre, float from, float to, float width, juce::Colour colour)
    {
        const juce::Line<float> mark { centre.x, centre.y - from, centre.x, centre.y - to };

        juce::Path halo;
        halo.startNewSubPath (mark.getStart());
        halo.lineTo (mark.getEnd());
        g.setColour (colour.withAlpha (0.28f));
        g.strokePath (halo, juce::PathStrokeType (width * 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (colour.brighter (0.2f));
        g.strokePath (halo, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Image startingKnob (const ThemeArt& art)
    {
        const float side = 130.0f;
        juce::Image image (juce::Image::ARGB, (int) side, (int) side, true);
        juce::Graphics g (image);
        const Point centre { side * 0.5f, side * 0.5f };
        pointer (g, centre, side * 0.16f, side * 0.39f, side * 0.075f, art.accent);
        return image;
    }

    // A whole knob: a disc lit from the upper left, a dished face, a rim and the pointer.
    juce::Image startingDryWetKnob (const ThemeArt& art)
    {
        const float side = 51.0f;
        juce::Image image (juce::Image::ARGB, (int) side, (int) side, true);
        juce::Graphics g (image);
        const Point centre { side * 0.5f, side * 0.5f };
        const auto radius = side * 0.44f;

        g.setGradientFill (juce::ColourGradient (art.surface.brighter (0.9f), centre.x - radius * 0.6f, centre.y - radius * 0.8f,
                                                 art.deep.darker (0.3f), centre.x + radius * 0.5f, centre.y + radius, false));
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);

        const auto inner = radius * 0.8f;
        g.setGradientFill (juce::ColourGradient (art.deep.darker (0.1f), centre.x, centre.y - inner,
                                                 art.surface.brighter (0.4f), centre.x, centre.y + inner, false));
        g.fillEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);

        g.setColour (art.line.withAlpha (0.9f));
        g.drawEllipse (centre.x - radius + 0.5f, centre.y - radius + 0.5f, 2.0f * radius - 1.0f, 2.0f * radius - 1.0f, 1.0f);

        pointer (g, centre, radius * 0.3f, radius * 0.82f, side * 0.055f, art.accent);
        return image;
    }
}

std::vector<StartingKnobs::Picture> StartingKnobs::drawAll (const ThemeArt& art)
{
    return { { "starting_knob.png", startingKnob (art) }, { "starting_dry_wet_knob.png", startingDryWetKnob (art) } };
}
