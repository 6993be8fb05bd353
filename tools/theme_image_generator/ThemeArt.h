#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tones, materials and fonts every picture of one theme is drawn with. Surfaces come from a
// neutral charcoal (only faintly warmed or cooled by the theme's light), so no theme turns muddy;
// the palette's hue goes into lines, lights and accents. Each theme also has its own light
// temperature, gradient character, knob material and back wall on the stage.
struct ThemeArt
{
    // How the light falls across the big surfaces.
    enum class Backdrop
    {
        topLit,     // a clean wash from above
        centreGlow, // airy, brightest in the middle
        diffuse,    // soft and low in contrast
        lowGlow,    // warm light rising from below, deep corners
        spotlit,    // hard pools from above, high contrast
        sideSpill   // coloured light spilling in from both sides
    };

    // What stands behind the singers on the stage.
    enum class Wall
    {
        acousticPanels,
        slats,
        curtain
    };

    juce::Colour accent;     // colour 0
    juce::Colour second;     // colour 1 laid over the deep tone, so always opaque
    juce::Colour label;      // colour 2, opaque
    juce::Colour aboutText;  // colour 11
    juce::Colour deep;       // the deepest tone: recesses, the room around the stage
    juce::Colour surface;    // panels
    juce::Colour raised;     // plates and buttons standing on a panel
    juce::Colour line;       // engraved lines and faint outlines, carrying the hue
    juce::Colour light;      // lamps, spots and glows: the theme's light temperature
    juce::Colour knobFace;   // the knobs' cap
    juce::Colour knobSkirt;  // the knobs' bevelled metal skirt
    float knobGloss = 0.5f;  // 0 matte, 1 polished
    float grain = 0.05f;     // strength of the surface grain
    Backdrop backdrop = Backdrop::topLit;
    Wall wall = Wall::acousticPanels;
    juce::Font words;
    juce::Font numbers;

    static ThemeArt forTheme (int theme, const juce::Font& words, const juce::Font& numbers);
};
