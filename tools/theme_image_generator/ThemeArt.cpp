#include "ThemeArt.h"

#include <array>

#include "editor/theme/ThemeColours.h"

namespace
{
    // What sets the themes apart beyond their accent.
    struct Character
    {
        float tintHue;        // temperature of the charcoal: a hue ...
        float tintSaturation; // ... at a saturation low enough to stay neutral
        float deepBrightness;
        juce::uint32 light;
        juce::uint32 knobFace;
        juce::uint32 knobSkirt;
        float knobGloss;
        float grain;
        ThemeArt::Backdrop backdrop;
        ThemeArt::Wall wall;
    };

    using B = ThemeArt::Backdrop;
    using W = ThemeArt::Wall;

    const std::array<Character, 6> characters { {
        // blue: a cool night studio, anodised black knobs on steel skirts
        { 0.59f, 0.10f, 0.075f, 0xffc4e4ff, 0xff1b1f25, 0xff8f9bab, 0.70f, 0.050f, B::topLit, W::acousticPanels },
        // aqua: icy and airy, titanium knobs, glass-bright slats
        { 0.53f, 0.10f, 0.092f, 0xffdcfbff, 0xff293034, 0xffbdc9ce, 0.85f, 0.040f, B::centreGlow, W::slats },
        // mint: a soft matte console, rubber-coated knobs, a heavy curtain
        { 0.46f, 0.06f, 0.082f, 0xffd6f8ec, 0xff23292a, 0xff5b6664, 0.25f, 0.075f, B::diffuse, W::curtain },
        // orange: warm tungsten light from below, dark bakelite on warm chrome, wooden slats
        { 0.06f, 0.10f, 0.072f, 0xffffbd84, 0xff271f1b, 0xffbba797, 0.60f, 0.060f, B::lowGlow, W::slats },
        // yellow: graphite under amber spots, black knobs on brass
        { 0.08f, 0.035f, 0.070f, 0xfff7e4bd, 0xff19191a, 0xffc9a352, 0.75f, 0.050f, B::spotlit, W::acousticPanels },
        // violet: glossy black under violet side lights, a velvet curtain
        { 0.71f, 0.11f, 0.074f, 0xffcdb9ff, 0xff1d1c26, 0xff928cbc, 0.90f, 0.040f, B::sideSpill, W::curtain },
    } };
}

ThemeArt ThemeArt::forTheme (int theme, const juce::Font& words, const juce::Font& numbers)
{
    ThemeColours colours;
    colours.setTheme (theme);
    const auto& character = characters[(size_t) juce::jlimit (0, 5, theme)];

    ThemeArt art;
    art.accent = colours.getColour0();
    art.aboutText = colours.getColour11();

    const auto charcoal = [&] (float brightness)
    {
        return juce::Colour::fromHSV (character.tintHue, character.tintSaturation, brightness, 1.0f);
    };
    art.deep = charcoal (character.deepBrightness);
    art.surface = charcoal (character.deepBrightness + 0.062f);
    art.raised = charcoal (character.deepBrightness + 0.13f);
    art.line = charcoal (0.36f);

    // The inactive tone of symbols and ticks: a light grey that only leans towards the accent, so
    // it reads on the dark surfaces in every theme.
    art.second = charcoal (0.56f).interpolatedWith (art.accent, 0.22f);
    art.label = art.deep.overlaidWith (colours.getColour2()).interpolatedWith (juce::Colours::white, 0.08f);

    art.light = juce::Colour (character.light);
    art.knobFace = juce::Colour (character.knobFace);
    art.knobSkirt = juce::Colour (character.knobSkirt);
    art.knobGloss = character.knobGloss;
    art.grain = character.grain;
    art.backdrop = character.backdrop;
    art.wall = character.wall;
    art.words = words;
    art.numbers = numbers;
    return art;
}
