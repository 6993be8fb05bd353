#pragma once

#include <functional>

#include "ThemeArt.h"

// Buttons, lamps and fields. Every two-state picture differs at a glance: "on" and "pressed"
// carry lit accent light, "off" and "normal" are unlit hardware.
namespace ButtonArt
{
    using Rect = juce::Rectangle<float>;
    using Symbol = std::function<void (juce::Graphics&, Rect, juce::Colour)>;

    void arrow (juce::Graphics& g, Rect r, const ThemeArt& art, bool pointsLeft, bool pressed);
    void nameField (juce::Graphics& g, Rect r, const ThemeArt& art);
    void valueLabel (juce::Graphics& g, Rect r, const ThemeArt& art);
    void quickPreset (juce::Graphics& g, Rect r, const ThemeArt& art, bool lit);
    void textButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed);
    void sizeButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed);

    // The pressed size button several themes share: a dark graphite tile with light arrows, so it
    // sits with any accent.
    void neutralSizeButtonPressed (juce::Graphics& g, Rect r);

    // The dry/wet bypass pill; its "BPASS" text is drawn over it in the accent when on.
    void bypassToggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on);

    // The round image-only toggles (Midi, high-pass) and the randomise button.
    void roundToggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on, const Symbol& symbol);
    void midiSymbol (juce::Graphics& g, Rect face, juce::Colour colour);
    void hightpassSymbol (juce::Graphics& g, Rect face, juce::Colour colour);
    void diceSymbol (juce::Graphics& g, Rect face, juce::Colour colour);

    // A plain tile for the shared drawables no component uses.
    void neutralTile (juce::Graphics& g, Rect r, const ThemeArt& art);
}
