#pragma once

#include <array>

#include "ThemeArt.h"
#include "editor/theme/ThemeColours.h"

// A review picture of the whole editor at its middle size (1288 x 719), composed from one theme's
// images at the places the main panel, the stage and the preset strip give them, with stand-ins
// for what components draw themselves (texts, arcs, meter bars, persons). It lets the look be
// judged before, and independently of, the editor.
class MainWindowMock
{
public:
    static constexpr int slotCount = 41;
    using Slots = std::array<juce::Image, slotCount>;

    // slots: the theme's images by slot number, the knob image in slot 28; scale 1 draws the
    // middle size, 0.8 the small one.
    static juce::Image render (const Slots& slots, const ThemeArt& art, const ThemeColours& colours, float scale = 1.0f);

    // The dry/wet block alone, at a given size, to judge its dial at the small editor size.
    static juce::Image dryWetBlock (const Slots& slots, const ThemeArt& art, const ThemeColours& colours, float scale);
};
