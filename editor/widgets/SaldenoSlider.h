#pragma once

#include <memory>

#include "editor/theme/EditorResources.h"
#include "editor/widgets/SliderValueSetterComponent.h"

// The track of a gain slider with its thumb: the track image, a gradient fill below the thumb's
// position, and the labels of its owner lit or unlit ("-INF" lights at the bottom). A click on the
// track beside the thumb moves the value there. The value grows downwards: 0 at the top.
class SaldenoSlider : public juce::Component
{
public:
    SaldenoSlider (juce::RangedAudioParameter* parameterToControl, juce::Label* titleLabelToLight, juce::Label* valueLabelToLight);
    ~SaldenoSlider() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setFillColours (juce::Colour centre, juce::Colour edge);
    void setTextColours (juce::Colour active, juce::Colour inactive);
    void setTrackImage (const juce::Drawable* image);
    void setTitleLit (bool shouldBeLit);
    void setValueLit (bool shouldBeLit);
    // Lights "-INF" while the value is at the very bottom; the top leaves it as it was.
    void updateValueLight();

    SliderValueSetterComponent& getThumb() { return *thumb; }
    bool isTitleLit() const { return titleLit; }
    bool isValueLit() const { return valueLit; }

private:
    void updateGeometry();
    float travel() const;

    juce::SharedResourcePointer<EditorResources> resources;
    juce::Colour activeTextColour { 0xff22a3e0 };
    juce::Colour inactiveTextColour { 0xff233e57 };
    juce::Colour fillCentreColour { 0xff22a3e0 };
    juce::Colour fillEdgeColour { 0xff021219 };
    const juce::Drawable* trackImage = nullptr;
    std::unique_ptr<SliderValueSetterComponent> thumb;
    juce::Label* titleLabel = nullptr;
    juce::Label* valueLabel = nullptr;
    bool titleLit = false;
    bool valueLit = false;
    juce::ColourGradient fillGradient;
    juce::Rectangle<float> trackArea;
    float fillWidth = 0.0f;
    float cachedWidth = 0.0f;
    float cachedHeight = 0.0f;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoSlider)
};
