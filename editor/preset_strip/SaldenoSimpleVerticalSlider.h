#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/ResourceChanger.h"
#include "editor/preset_strip/ValueChangerComponent.h"

class ThemeManager;

// The track of a reverb slider: a track image with a filled part and the thumb. A click on the
// track sets the parameter at once. In limited mode a second parameter, the limit, shortens the
// travel, and the fill runs from the thumb to the end of the shortened travel.
class SaldenoSimpleVerticalSlider : public juce::Component,
                                    public ResourceChanger
{
public:
    SaldenoSimpleVerticalSlider (juce::RangedAudioParameter* parameter, ThemeManager* themeManager);
    ~SaldenoSimpleVerticalSlider() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    void setLimit (float newLimit);
    // Follows the limit parameter from now on.
    void setLimitParameter (juce::RangedAudioParameter* limitParameter);
    void setLimited();

    void setThumbValueCallback (std::function<void (float)> callback) { thumb->setValueCallback (std::move (callback)); }
    void setThumbColourCallback (std::function<void (juce::Colour)> callback) { thumb->setColourCallback (std::move (callback)); }

    // The dragged value, shown while the parameter keeps its own until the release.
    void setValue (float newValue) { value = newValue; }

    ValueChangerComponent& getThumb() noexcept { return *thumb; }
    float getValue() const noexcept { return value; }
    float getLimit() const noexcept { return limit; }
    // The filled part of the track as paint draws it.
    juce::Rectangle<float> getFillBounds() const;

private:
    bool limited = false;
    float halfThumbWidth = 0.0f;
    float limit = 1.0f;
    float value = 0.0f;
    juce::RangedAudioParameter* parameter;
    juce::ParameterAttachment attachment;
    std::unique_ptr<juce::ParameterAttachment> limitAttachment;
    std::unique_ptr<ValueChangerComponent> thumb;
    ThemeManager* themeManager;
    const juce::Drawable* trackImage = nullptr;
    juce::Colour fillColour { 0xff22a3e0 };
    juce::Colour disabledFillColour { 0xff233e57 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoSimpleVerticalSlider)
};
