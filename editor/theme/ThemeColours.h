#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

// One theme's 13 colours, colour 0 (the accent) to colour 12, reachable by number and by role.
// A new record is opaque white throughout until setTheme fills it from one of the six palettes.
class ThemeColours
{
public:
    static constexpr int colourCount = 13;
    static constexpr int themeCount = 6;

    ThemeColours();

    // Indices 0 to 4 choose their own palette; any other value gives the last one.
    void setTheme (int themeIndex);

    const juce::Colour& getColour (int index) const;

    const juce::Colour& getColour0() const { return colours[0]; }
    const juce::Colour& getColour1() const { return colours[1]; }
    const juce::Colour& getColour2() const { return colours[2]; }
    const juce::Colour& getColour3() const { return colours[3]; }
    const juce::Colour& getColour4() const { return colours[4]; }
    const juce::Colour& getColour5() const { return colours[5]; }
    const juce::Colour& getColour6() const { return colours[6]; }
    const juce::Colour& getColour7() const { return colours[7]; }
    const juce::Colour& getColour8() const { return colours[8]; }
    const juce::Colour& getColour9() const { return colours[9]; }
    const juce::Colour& getColour10() const { return colours[10]; }
    const juce::Colour& getColour11() const { return colours[11]; }
    const juce::Colour& getColour12() const { return colours[12]; }

    // The same colours by what they are for. Colours 4, 5, 8 and 9 have no role: nothing draws them.
    const juce::Colour& accent() const { return colours[0]; }
    const juce::Colour& secondTone() const { return colours[1]; }
    const juce::Colour& labelText() const { return colours[2]; }
    const juce::Colour& meterWarning() const { return colours[3]; }
    const juce::Colour& personFillLoud() const { return colours[6]; }
    const juce::Colour& personFillQuiet() const { return colours[7]; }
    const juce::Colour& menuRowBackground() const { return colours[10]; }
    const juce::Colour& aboutText() const { return colours[11]; }
    const juce::Colour& folderButtonText() const { return colours[12]; }

private:
    std::array<juce::Colour, colourCount> colours;
};
