#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour button's picture: a 28 x 28 ring running once through every hue, transparent
// inside and out, the same in every theme.
namespace HueRing
{
    constexpr int side = 28;
    constexpr const char* fileName = "hue_ring.png";

    juce::Image draw();
}
