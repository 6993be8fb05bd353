#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/preset_strip/AmbientKnob.h"
#include "editor/preset_strip/SaldenoNumericStepper.h"
#include "editor/preset_strip/SaldenoVerticalSliderComponent.h"

class ThemeManager;

// The reverb section of the preset strip: the type stepper, the Length and Decay sliders (in
// milliseconds of the current impulse response) and the Ambient knob. While the type is none the
// panel is disabled, except for the stepper's arrows.
class ConvReverbPanel : public juce::Component,
                        private juce::ChangeListener
{
public:
    // newResponses tells the panel that the reverb chose a new response, whose length
    // impulseResponseSeconds then holds.
    ConvReverbPanel (std::vector<juce::RangedAudioParameter*>* parameterList, bool* isKeepRatio,
                     const std::atomic<float>* impulseResponseSeconds, juce::ChangeBroadcaster* newResponses,
                     ThemeManager* themeManager);
    ~ConvReverbPanel() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    // Takes the theme's new knob image for the Ambient knob; the previous one is deleted.
    void setKnobImage (std::unique_ptr<juce::Drawable> newKnobImage);

    // "Reverb Length" changed, or the reverb chose a new response.
    void lengthParameterChanged();
    // The Length thumb is being dragged: the Decay thumb and its text follow at once.
    void lengthDragged (float value);

    AmbientKnob& getAmbientKnob() noexcept { return *ambientKnob; }
    const juce::Drawable* getKnobImage() const noexcept { return knobImage.get(); }
    SaldenoNumericStepper& getStepper() noexcept { return *stepper; }
    SaldenoVerticalSliderComponent& getLengthSlider() noexcept { return *lengthSlider; }
    SaldenoVerticalSliderComponent& getDecaySlider() noexcept { return *decaySlider; }

private:
    // The sliders show Length x seconds and (1 - Decay) x Length x seconds of the current response.
    void checkSeconds();
    void changeListenerCallback (juce::ChangeBroadcaster*) override { lengthParameterChanged(); }

    std::unique_ptr<AmbientKnob> ambientKnob;
    std::unique_ptr<juce::Drawable> knobImage;
    std::unique_ptr<SaldenoNumericStepper> stepper;
    std::unique_ptr<SaldenoVerticalSliderComponent> lengthSlider;
    std::unique_ptr<SaldenoVerticalSliderComponent> decaySlider;
    juce::RangedAudioParameter* lengthParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> lengthAttachment;
    const std::atomic<float>* impulseResponseSeconds;
    juce::ChangeBroadcaster* newResponses;
    float lastSeenSeconds = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvReverbPanel)
};
