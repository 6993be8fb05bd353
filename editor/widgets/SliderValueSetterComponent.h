#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The thumb of a gain slider: dragged up and down its parent's height, it writes the normalised
// value top (0) to bottom (1) and brackets the drag with a change gesture; a double click sets the
// default value. When its parent is no taller than it, there is no travel: it rests at the top
// and writes nothing.
class SliderValueSetterComponent : public juce::Component
{
public:
    explicit SliderValueSetterComponent (juce::RangedAudioParameter* parameterToControl);
    ~SliderValueSetterComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void setDefaultValue (float normalisedValue) { defaultValue = normalisedValue; }
    void setThumbImage (const juce::Drawable* image);
    bool isDragging() const { return dragging; }

private:
    float parentHeight() const;
    float travel() const;
    void moveTo (float y);

    const juce::Drawable* thumbImage = nullptr;
    float lastScreenY = 0.0f;
    float defaultValue = 0.5f;
    bool dragging = false;
    bool skipNextUpdate = false;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueSetterComponent)
};
