#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The glow around the focused person's box. It lies in front of every person but lets every
// click through to them.
class FocusPersonComponent : public juce::Component
{
public:
    FocusPersonComponent();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Colour frameColour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusPersonComponent)
};
