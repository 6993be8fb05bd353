#pragma once

#include <memory>

#include "editor/main_panel/BypassButton.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/ScrollKnobComponent.h"
#include "editor/theme/ThemeManager.h"

// The dry/wet block: a large knob on "DryWet" over a themed background, the caption "Dry/Wet"
// below it and the "BPASS" toggle on "DryWet Bypass" above it. It owns the knob's image and takes
// each new theme's dry/wet knob out of the theme's image set.
class LoudnessComponent : public juce::Component, public ResourceChanger
{
public:
    LoudnessComponent (juce::RangedAudioParameter* dryWet, juce::RangedAudioParameter* dryWetBypass,
                       ThemeManager* themeManagerToFollow);
    ~LoudnessComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    ScrollKnobComponent& getKnob() { return *knob; }
    BypassButton& getBypassButton() { return *bypassButton; }
    juce::Label& getCaption() { return caption; }
    const juce::Drawable* getKnobImage() const { return knobImage.get(); }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager = nullptr;
    std::unique_ptr<juce::Drawable> knobImage;
    std::unique_ptr<BypassButton> bypassButton;
    std::unique_ptr<ScrollKnobComponent> knob;
    juce::Label caption;
    juce::Colour captionColour { 0x00000000 };
    const juce::Drawable* background = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessComponent)
};
