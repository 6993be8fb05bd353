#pragma once

#include "editor/theme/EditorResources.h"

// The decibel scale beside a level meter's two bars: 73 ticks from +12 to -60 dB, every sixth
// with its number, all in one colour.
class LevelMeterNumperPaintComponent : public juce::Component
{
public:
    LevelMeterNumperPaintComponent();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    void setScaleColour (juce::Colour colour) { scaleColour = colour; }

    // The height of the numbers at the current size.
    float fittedFontHeight() const;

private:
    juce::SharedResourcePointer<EditorResources> resources;
    juce::Colour scaleColour { 0xff233e57 };
    bool ticksOnLeft = true;
    bool numbersShown = true;
    int majorDivisions = 12;
    int stepsPerDivision = 6;
    float characterWidthRatio = 0.55f;
    juce::NormalisableRange<float> range { -60.0f, 12.0f, 1.0f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterNumperPaintComponent)
};
