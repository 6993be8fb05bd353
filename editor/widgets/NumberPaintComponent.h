#pragma once

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/theme/ThemeManager.h"

// The decibel scale beside a gain slider: 61 ticks, every fifth with its number (12 at the top to
// -60 at the bottom); the ticks from the thumb's position down are lit.
class NumberPaintComponent : public juce::Component, public ResourceChanger
{
public:
    NumberPaintComponent (juce::RangedAudioParameter* parameterToShow, ThemeManager* themeManagerToFollow);
    ~NumberPaintComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeResource() override;

    // The height of the numbers at the current size.
    float fittedFontHeight() const;

private:
    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager = nullptr;
    int majorDivisions = 12;
    int stepsPerDivision = 5;
    float characterWidthRatio = 0.55f;
    juce::NormalisableRange<float> range;
    juce::Colour litColour { 0xff22a3e0 };
    juce::Colour unlitColour { 0xff233e57 };
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberPaintComponent)
};
