#pragma once

#include <vector>

#include "ThemeArt.h"

// The knob pictures the editor's knobs turn before the first theme notification hands them the
// theme's own: the person and ambient knobs' pointer (130 × 130) and the dry/wet knob (51 × 51).
// Drawn once, in the first theme's tones.
namespace StartingKnobs
{
    struct Picture
    {
        juce::String fileName;
        juce::Image image;
    };

    std::vector<Picture> drawAll (const ThemeArt& art);
}
