/*
 * Holds the six theme palettes in one static table and copies a whole row into a ThemeColours
 * record on setTheme; getColour and the header's role getters read that copy.
 */
#include "editor/theme/ThemeColours.h"

#include "editor/theme/PaletteColours.h"

namespace
{
    using namespace PaletteColours;
    using Palette = std::array<juce::Colour, ThemeColours::colourCount>;

    // One row per theme, colour 0 to colour 12.
    const Palette& paletteFor (int themeIndex)
    {
        // Built on the first call only. Each row lists colour 0 to colour 12 of one theme, in
        // theme order, with the translucent entries taken from PaletteColours.
        static const Palette palettes[ThemeColours::themeCount] = {
            { juce::Colour (0xff22a3e0), juce::Colour (0xff233e57), juce::Colour (0xff56aefa), juce::Colour (0xffdd5c1f),
              juce::Colour (0xff03ffea), juce::Colour (0xff03ffea), theme0Colour6, theme0Colour7, theme0Colour8,
              theme0Colour9, juce::Colour (0xff12192a), juce::Colour (0xff71b3e3), theme0Colour12 },
            { juce::Colour (0xff80f6fa), theme1Colour1, juce::Colour (0xff5fb3b4), juce::Colour (0xfffd0010),
              juce::Colour (0xff03ffea), juce::Colour (0xff03ffea), theme1Colour6, theme1Colour7, theme1Colour8,
              theme1Colour9, juce::Colour (0xff1e4a5d), juce::Colour (0xff69faf2), juce::Colour (0xff3b8c97) },
            { juce::Colour (0xff62f4e3), theme2Colour1, juce::Colour (0xff49b286), juce::Colour (0xffa70e84),
              juce::Colour (0xff04f5ff), juce::Colour (0xff04f5ff), theme2Colour6, theme2Colour7, theme2Colour8,
              theme2Colour9, juce::Colour (0xff1f4447), juce::Colour (0xff70eeb9), juce::Colour (0xff3f9665) },
            { juce::Colour (0xffd95226), theme3Colour1, theme3Colour2, juce::Colour (0xfffcd517),
              juce::Colour (0xffff4c29), theme3Colour5, juce::Colour (0xff661248), theme3Colour7, theme3Colour8,
              theme3Colour9, juce::Colour (0xff141314), juce::Colour (0xffee643e), theme3Colour12 },
            { juce::Colour (0xfffef06c), theme4Colour1, theme4Colour2, juce::Colour (0xff010f93),
              juce::Colour (0xffffec06), theme4Colour5, juce::Colour (0xffa58e2b), theme4Colour7, theme4Colour8,
              theme4Colour9, juce::Colour (0xff18272c), juce::Colour (0xfffde72a), theme4Colour12 },
            { juce::Colour (0xff7288f1), theme5Colour1, theme5Colour2, juce::Colour (0xfffcd517),
              juce::Colour (0xff0a76ff), juce::Colour (0xff0d6aff), theme5Colour6, theme5Colour7, theme5Colour8,
              theme5Colour9, juce::Colour (0xff2b2a7e), juce::Colour (0xff637ff9), juce::Colour (0xff5e46ad) },
        };

        // Any index outside 0 to 4 falls to the last row, negative ones included: 7 and -1 both
        // give row 5.
        const auto row = (themeIndex >= 0 && themeIndex <= 4) ? themeIndex : 5;
        return palettes[row];
    }
}

ThemeColours::ThemeColours()
{
    // Gives every getter a defined colour before the first setTheme.
    colours.fill (juce::Colours::white);
}

void ThemeColours::setTheme (int themeIndex)
{
    // Copies all 13 colours into the same array, so references handed out earlier now read the new
    // theme's values.
    colours = paletteFor (themeIndex);
}

const juce::Colour& ThemeColours::getColour (int index) const
{
    jassert (index >= 0 && index < colourCount);
    // The assertion flags a bad index in debug builds. Release builds clamp it instead, so 15
    // reads colour 12 and -2 reads colour 0.
    return colours[(size_t) juce::jlimit (0, colourCount - 1, index)];
}
