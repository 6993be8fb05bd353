#pragma once

#include "ThemeArt.h"

// The big surfaces and fixed pictures: the main panel's background, tracks, headers, the message
// popup and the about picture.
namespace PanelArt
{
    using Rect = juce::Rectangle<float>;

    // The editor at its middle size, in which the background is laid out.
    constexpr float windowWidth = 1288.0f, windowHeight = 719.0f;

    // The whole main panel: preset strip, the bays of the side columns, the room around the stage
    // and the lower deck, laid out for the controls the editor places on it.
    void mainBackground (juce::Graphics& g, Rect r, const ThemeArt& art);

    void meterTrack (juce::Graphics& g, Rect r, const ThemeArt& art);
    void reverbTrack (juce::Graphics& g, Rect r, const ThemeArt& art);
    void upperHeader (juce::Graphics& g, Rect r, const ThemeArt& art);
    void lowerHeader (juce::Graphics& g, Rect r, const ThemeArt& art);
    void messageBackground (juce::Graphics& g, Rect r, const ThemeArt& art);
    void aboutPicture (juce::Graphics& g, Rect r, const ThemeArt& art);
}
