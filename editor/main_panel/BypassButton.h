#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"

// The small "BPASS" toggle above the dry/wet knob: flips "DryWet Bypass" between 0 and 1 on every
// release, wherever it happens, and shows its on or off image and text colour from the value.
class BypassButton : public juce::Component
{
public:
    explicit BypassButton (juce::RangedAudioParameter* bypassParameter);
    ~BypassButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The owner sets these at every theme change.
    void setImages (const juce::Drawable* onImageToUse, const juce::Drawable* offImageToUse);
    void setColours (juce::Colour onColourToUse, juce::Colour offColourToUse);

    juce::Label& getLabel() { return label; }

private:
    bool isEngaged() const;
    void updateLabelColour();

    juce::SharedResourcePointer<EditorResources> resources;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;
    const juce::Drawable* onImage = nullptr;
    const juce::Drawable* offImage = nullptr;
    juce::Colour onColour { 0x00000000 };
    juce::Colour offColour { 0x00000000 };
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassButton)
};
