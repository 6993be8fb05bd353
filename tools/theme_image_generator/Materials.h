#pragma once

#include "ThemeArt.h"

// The materials every picture is built from: light, shadow, grain, bevels and recesses. Noise
// comes from a fixed seed, so every run draws the same pixels.
namespace Materials
{
    using Rect = juce::Rectangle<float>;
    using Point = juce::Point<float>;

    juce::ColourGradient vertical (Rect r, juce::Colour top, juce::Colour bottom);
    juce::ColourGradient diagonal (Rect r, juce::Colour topLeft, juce::Colour bottomRight);

    // A soft elliptical light without a visible rim.
    void glow (juce::Graphics& g, Point centre, float radiusX, float radiusY, juce::Colour colour);

    // A blurred shadow of the shape, cast by a light above and slightly to the left.
    void dropShadow (juce::Graphics& g, const juce::Path& shape, float radius, Point offset, float alpha);

    // The shade the rim of a hollow throws onto its floor.
    void innerShadow (juce::Graphics& g, const juce::Path& hollow, float radius, Point offset, float alpha);

    // Fine noise over the shape: lighter and darker specks around the colour beneath.
    void grain (juce::Graphics& g, const juce::Path& shape, float amount, int seed = 1);

    // Concentric hairlines of a spun metal face; the same at every rotation.
    void spunFinish (juce::Graphics& g, Point centre, float radius, float amount, int seed = 7);

    // A groove cut into a panel: a dark line with a lit lower lip.
    void engravedLine (juce::Graphics& g, juce::Line<float> line, const ThemeArt& art, float strength = 1.0f);

    // A hollow set into a panel: darker floor, inner shadow under its top edge, a lit lower lip.
    void recess (juce::Graphics& g, Rect r, float corner, const ThemeArt& art, float depth = 1.0f);

    // A plate standing on a panel: its own shadow, a bevel lit from above, grain.
    void plate (juce::Graphics& g, Rect r, float corner, juce::Colour face, const ThemeArt& art, float height = 1.0f);

    // Lowers an ARGB image's alpha towards zero over a band at each edge (smoothly, never a step).
    void fadeEdges (juce::Image& image, float left, float top, float right, float bottom);

    juce::Path textPath (const juce::String& text, const juce::Font& font, Rect area, juce::Justification justification);

    // Light-temperature helper: the theme's light mixed into a colour.
    juce::Colour lit (juce::Colour base, const ThemeArt& art, float amount);
}
