#pragma once

#include "ThemeArt.h"

// Draws the editor's pictures from code: every theme image slot, the knob image, and the shared
// drawables (drawn in the first theme's tones, which components start with).
namespace ThemeArtist
{
    // False for slots without a picture.
    bool paintThemeSlot (juce::Graphics& g, int slot, juce::Rectangle<float> area, const ThemeArt& art);

    // The pressed size button that several themes share: neutral, so it sits with any accent.
    void paintNeutralSizeButtonPressed (juce::Graphics& g, juce::Rectangle<float> area);

    // Entries 7 to 10 and 22 to 28 serve no component; they are plain neutral tiles.
    bool isUsedSharedDrawable (int entry);

    void paintSharedDrawable (juce::Graphics& g, int entry, juce::Rectangle<float> area, const ThemeArt& art);

    // Whether a slot's picture covers its whole frame (written without an alpha channel).
    bool isOpaqueSlot (int slot);
}
