#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tones and fonts every picture of one theme is drawn with, derived from the theme's palette:
// its accent (colour 0) and second tone (colour 1) on a deep background taken from colour 10.
struct ThemeArt
{
    juce::Colour accent;     // colour 0
    juce::Colour second;     // colour 1 laid over the deep background, so always opaque
    juce::Colour label;      // colour 2, opaque
    juce::Colour aboutText;  // colour 11
    juce::Colour deep;       // the deepest background
    juce::Colour surface;    // raised panels
    juce::Colour line;       // faint outlines
    juce::Font words;
    juce::Font numbers;

    static ThemeArt forTheme (int theme, const juce::Font& words, const juce::Font& numbers);
};
