#include "StartingKnobs.h"

#include "KnobArt.h"

namespace
{
    juce::Image drawn (int side, void (*paint) (juce::Graphics&, KnobArt::Rect, const ThemeArt&), const ThemeArt& art)
    {
        juce::Image image (juce::Image::ARGB, side, side, true);
        juce::Graphics g (image);
        paint (g, { (float) side, (float) side }, art);
        return image;
    }
}

// The same turning pictures as the themes' knob and dry/wet knob, at the starting sizes.
std::vector<StartingKnobs::Picture> StartingKnobs::drawAll (const ThemeArt& art)
{
    return { { "starting_knob.png", drawn (130, &KnobArt::knobPointer, art) },
             { "starting_dry_wet_knob.png", drawn (51, &KnobArt::dryWetKnob, art) } };
}
