#include "ThemeArt.h"

#include "editor/ThemeColours.h"

ThemeArt ThemeArt::forTheme (int theme, const juce::Font& words, const juce::Font& numbers)
{
    ThemeColours colours;
    colours.setTheme (theme);

    ThemeArt art;
    art.accent = colours.getColour0();

    // Deep background: colour 10's hue at a fixed low brightness, warmed by a touch of the accent.
    const auto base = colours.getColour10();
    art.deep = juce::Colour::fromHSV (base.getHue(), juce::jmin (base.getSaturation(), 0.7f) * 0.85f, 0.085f, 1.0f)
                   .interpolatedWith (art.accent, 0.05f);
    art.surface = art.deep.interpolatedWith (juce::Colours::white, 0.07f).interpolatedWith (art.accent, 0.05f);

    const auto secondOver = art.deep.overlaidWith (colours.getColour1());
    // Translucent second tones (themes 2 to 5) are only a tint of the accent: lift them to read.
    art.second = secondOver.getBrightness() < 0.22f ? secondOver.interpolatedWith (art.accent, 0.25f) : secondOver;
    art.label = art.deep.overlaidWith (colours.getColour2()).interpolatedWith (juce::Colours::white, 0.08f);
    art.aboutText = colours.getColour11();
    art.line = art.second.interpolatedWith (art.accent, 0.15f);
    art.words = words;
    art.numbers = numbers;
    return art;
}
