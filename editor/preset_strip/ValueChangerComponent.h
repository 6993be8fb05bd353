#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/ResourceChanger.h"

class ThemeManager;

// The thumb of a reverb slider. A drag moves it along its parent's width and reports the dragged
// value, without writing the parameter; the release writes that value once, inside a change
// gesture that began with the press. In limited mode the travel is shortened to the limit.
class ValueChangerComponent : public juce::Component,
                              public ResourceChanger
{
public:
    ValueChangerComponent (juce::RangedAudioParameter* parameter, ThemeManager* themeManager);
    ~ValueChangerComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeResource() override;

    // Sets the limit and places the thumb for it.
    void setThumbValue (float newLimit);

    void setValueCallback (std::function<void (float)> callback) { valueCallback = std::move (callback); }
    void setColourCallback (std::function<void (juce::Colour)> callback) { colourCallback = std::move (callback); }
    void setLimited (bool shouldBeLimited) { limited = shouldBeLimited; }

    bool isDragging() const noexcept { return dragging; }
    float getValue() const noexcept { return value; }
    float getLimit() const noexcept { return limit; }

private:
    void parameterChanged (float newValue);
    void finishDrag();

    std::function<void (float)> valueCallback;
    std::function<void (juce::Colour)> colourCallback;
    bool limited = false;
    bool dragging = false;
    float limit = 1.0f;
    float value = 0.0f;
    float lastScreenX = 0.0f;
    ThemeManager* themeManager;
    juce::RangedAudioParameter* parameter;
    juce::ParameterAttachment attachment;
    const juce::Drawable* thumbImage = nullptr;
    juce::Colour normalColour { 0xff56aefa };
    juce::Colour pressedColour { 0xff233e57 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueChangerComponent)
};
