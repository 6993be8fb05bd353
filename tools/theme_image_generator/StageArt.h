#pragma once

#include "ThemeArt.h"

// The stage's two layers. The back layer (drawn first, in an inset box) holds the back wall,
// the floor in the stage's perspective, light pools, beams and their reflections; its edges melt
// into the main background, which it carries at its borders. The front layer (drawn over the
// persons) holds only haze and the lit front edge, and fades to nothing at its outer edge.
namespace StageArt
{
    using Rect = juce::Rectangle<float>;

    void stageBack (juce::Graphics& g, Rect r, const ThemeArt& art);
    void stageFront (juce::Graphics& g, Rect r, const ThemeArt& art);

    // Where the main panel puts the stage at the editor's middle size.
    juce::Rectangle<int> stageBoundsInWindow();
}
