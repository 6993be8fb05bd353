#pragma once

#include "editor/widgets/CaptionedScrollCnob.h"

// The reverb's "Ambient" knob: a knob block with its own layout and colours, whose arc dims while
// the knob is disabled (no reverb type chosen). Its value label follows the parameter in percent
// but gets no room in the layout, so the knob shows no value text.
class AmbientKnob : public CaptionedScrollCnob
{
public:
    AmbientKnob (juce::Drawable* knobImageToTurn, juce::RangedAudioParameter* parameter, ThemeManager* themeManagerToFollow);
    ~AmbientKnob() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;

private:
    void updateArcColour();

    juce::Colour ambientValueTextColour { 0xff477998 };
    juce::Colour ambientArcColour { 0xff477998 };
    juce::Colour disabledArcColour { 0xff233e57 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbientKnob)
};
