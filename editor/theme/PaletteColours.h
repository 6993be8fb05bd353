#pragma once

#include <juce_graphics/juce_graphics.h>

// The palette entries that are translucent, and the three opaque folder-button tones, named once
// for every editor source. Only ThemeColours' palette table reads them.
namespace PaletteColours
{
    // Second tone (colour 1).
    inline const juce::Colour theme1Colour1 { 0xbf57a6b6 };
    inline const juce::Colour theme2Colour1 { 0x3362f4e3 };
    inline const juce::Colour theme3Colour1 { 0x33d95226 };
    inline const juce::Colour theme4Colour1 { 0x33fef06c };
    inline const juce::Colour theme5Colour1 { 0x337288f1 };

    // Label texts (colour 2).
    inline const juce::Colour theme3Colour2 { 0xb2d95226 };
    inline const juce::Colour theme4Colour2 { 0xb2fef06c };
    inline const juce::Colour theme5Colour2 { 0xb25468e3 };

    // Colour 5.
    inline const juce::Colour theme3Colour5 { 0xbfff4c29 };
    inline const juce::Colour theme4Colour5 { 0xbfffec06 };

    // Person fill, one end of the loudness blend (colour 6).
    inline const juce::Colour theme0Colour6 { 0xbf01767c };
    inline const juce::Colour theme1Colour6 { 0xbf01767c };
    inline const juce::Colour theme2Colour6 { 0xbf016e5b };
    inline const juce::Colour theme5Colour6 { 0xbf033e93 };

    // Person fill, the other end (colour 7).
    inline const juce::Colour theme0Colour7 { 0xbf071c21 };
    inline const juce::Colour theme1Colour7 { 0xbf071c21 };
    inline const juce::Colour theme2Colour7 { 0xbf03231d };
    inline const juce::Colour theme3Colour7 { 0xbf2d062b };
    inline const juce::Colour theme4Colour7 { 0xbf26230a };
    inline const juce::Colour theme5Colour7 { 0xbf06152b };

    // Colour 8.
    inline const juce::Colour theme0Colour8 { 0xbf215656 };
    inline const juce::Colour theme1Colour8 { 0xbf215656 };
    inline const juce::Colour theme2Colour8 { 0xbf17685c };
    inline const juce::Colour theme3Colour8 { 0xbf110503 };
    inline const juce::Colour theme4Colour8 { 0xbf111003 };
    inline const juce::Colour theme5Colour8 { 0xbf1f377c };

    // Colour 9.
    inline const juce::Colour theme0Colour9 { 0xbf031111 };
    inline const juce::Colour theme1Colour9 { 0xbf031111 };
    inline const juce::Colour theme2Colour9 { 0xbf011410 };
    inline const juce::Colour theme3Colour9 { 0xbf842813 };
    inline const juce::Colour theme4Colour9 { 0xbf7f6d14 };
    inline const juce::Colour theme5Colour9 { 0xbf030819 };

    // Folder button text (colour 12).
    inline const juce::Colour theme0Colour12 { 0xff323f59 };
    inline const juce::Colour theme3Colour12 { 0xff63343d };
    inline const juce::Colour theme4Colour12 { 0xffab9337 };
}
