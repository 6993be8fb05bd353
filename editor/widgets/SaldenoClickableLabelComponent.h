#pragma once

#include <string>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"

// One parameter's value as text on an optional background image ("12 ms", "35%", "-3 dB").
// A click opens a text field in place; a number typed there is written to the parameter. The
// display can scale the value (percent of 0 to 1), mirror it at the range end, round it to a
// number of decimals and append a unit.
class SaldenoClickableLabelComponent : public juce::Component, public juce::Label::Listener
{
public:
    SaldenoClickableLabelComponent (juce::RangedAudioParameter* parameterToShow, int decimalPlaces,
                                    const juce::Drawable* backgroundImage);
    ~SaldenoClickableLabelComponent() override;

    // Shows a value given in the parameter's own units.
    void updateValueText (float value);

    // Meant right after construction: re-reads the number shown and shows it with the suffix.
    void setSuffix (const juce::String& newSuffix);
    void setValueMultiplier (float newMultiplier);
    // Shows (range end - value) from now on and mirrors typed values the same way.
    void setInverted();
    void setTextColour (juce::Colour colour);
    void setFontHeightRatio (float ratio);
    void setBackground (const juce::Drawable* backgroundImage);
    void applyJustification();

    // The parameter's value in its own units.
    float getDisplayValue() const;

    // True when the whole text reads as one number, white space around it allowed.
    static bool isNumber (const std::string& text);

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged (juce::Label* labelThatHasChanged) override;

    juce::Label& getValueLabel() { return valueLabel; }

    // The typing field's colours; the owner sets them.
    juce::Colour editorTextColour { 0x00000000 };
    juce::Colour editorHighlightColour { 0x00000000 };

protected:
    juce::Justification justification { juce::Justification::centred };
    juce::Label valueLabel;
    juce::SharedResourcePointer<EditorResources> resources;

private:
    void styleTextEditor();
    // A value in the parameter's units, after any mirroring, as the number the label shows.
    juce::String numberText (float shownValue) const;
    // How many characters of a typed entry count: as many as the longest number shown.
    size_t typedCharacters() const;

    const juce::Drawable* background = nullptr;
    int decimals = 0;
    juce::RangedAudioParameter* parameter = nullptr;
    const juce::NormalisableRange<float>* range = nullptr;
    juce::String suffix;
    bool inverted = false;
    float fontHeightRatio = 0.6f;
    float valueMultiplier = 1.0f;
    // Last: its callback touches everything above.
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoClickableLabelComponent)
};
