#pragma once

#include "ThemeArt.h"

// The knobs and fader caps. A knob is two pictures: the still one (body, bevel, highlight and
// shadow, lit from the upper left) and the turning one laid over it (pointer and grip notches
// only), so the light stays where it is while the knob turns.
namespace KnobArt
{
    using Rect = juce::Rectangle<float>;

    // The still knob of every captioned knob; the turning image covers 78 % of it.
    void knobBlock (juce::Graphics& g, Rect r, const ThemeArt& art);

    // The turning image of the captioned knobs.
    void knobPointer (juce::Graphics& g, Rect r, const ThemeArt& art);

    // The dry/wet dial: scale, ticks and the still body of its knob (the knob covers 3/7 of it).
    void dryWetBackground (juce::Graphics& g, Rect r, const ThemeArt& art);

    // The dry/wet knob's turning image.
    void dryWetKnob (juce::Graphics& g, Rect r, const ThemeArt& art);

    // The caps of the IN and OUT faders and of the reverb sliders.
    void gainThumb (juce::Graphics& g, Rect r, const ThemeArt& art);
    void reverbThumb (juce::Graphics& g, Rect r, const ThemeArt& art);

    // The share of the turning image's side that the still body's cap fills.
    constexpr float turningShare = 0.78f;
}
