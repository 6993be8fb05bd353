#pragma once

#include <memory>
#include <string>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/RoundedPathPaint.h"
#include "editor/widgets/SaldenoClickableLabelComponent.h"
#include "editor/widgets/ScrollKnobComponent.h"
#include "editor/theme/ThemeManager.h"

// The editor's standard knob block on one parameter: a caption above, the knob turning on its
// block image inside the value arc, and the value as editable text below. Whoever makes the
// block owns the knob image and hands in a new one after every theme change.
class CaptionedScrollCnob : public juce::Component, public ResourceChanger
{
public:
    CaptionedScrollCnob (const std::string& captionText, juce::Drawable* knobImageToTurn,
                         juce::RangedAudioParameter* parameter, ThemeManager* themeManagerToFollow,
                         float defaultNormalisedValue, float sweepDegrees);
    ~CaptionedScrollCnob() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    void setValueSuffix (const juce::String& suffix);
    void setValueInverted();
    void setStepped();
    void setKnobImage (juce::Drawable* newKnobImage);

    SaldenoClickableLabelComponent& getValueLabel() { return *valueLabel; }
    ScrollKnobComponent& getKnob() { return *knob; }
    RoundedPathPaint& getArc() { return *arc; }
    juce::Label& getCaption() { return caption; }

protected:
    juce::SharedResourcePointer<EditorResources> resources;
    std::unique_ptr<SaldenoClickableLabelComponent> valueLabel;
    juce::Drawable* knobImage = nullptr;
    ThemeManager* themeManager = nullptr;
    std::unique_ptr<ScrollKnobComponent> knob;
    std::unique_ptr<RoundedPathPaint> arc;
    juce::Label caption;
    juce::Colour valueTextColour { 0x00000000 };
    juce::Colour arcColour { 0x00000000 };
    const juce::Drawable* blockImage = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptionedScrollCnob)
};
