#pragma once

#include <array>
#include <memory>

#include "editor/widgets/CaptionedScrollCnob.h"
#include "parameters/PersonParameters.h"

// One person's row of five knob blocks, "Start Delay", "Detune", "Precision", "Transpose" and
// "Loudness" from left to right, with a bracket under the middle pair. It owns the five knob
// images and replaces them with new ones of the theme at every theme change.
class PersonKnobsComponent : public juce::Component, public ResourceChanger
{
public:
    PersonKnobsComponent (const PersonParameters& parameters, ThemeManager* themeManagerToFollow);
    ~PersonKnobsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    // The blocks in the order they were made: Start Delay, Precision, Detune, Transpose, Loudness.
    enum Knob { startDelayKnob, precisionKnob, detuneKnob, transposeKnob, loudnessKnob, knobCount };

    CaptionedScrollCnob& getKnob (Knob which) { return *knobs[(size_t) which].block; }
    const juce::Drawable* getKnobImage (Knob which) const { return knobs[(size_t) which].image.get(); }

private:
    // The image is declared before its block, so the block goes first.
    struct OwnedKnob
    {
        std::unique_ptr<juce::Drawable> image;
        std::unique_ptr<CaptionedScrollCnob> block;
    };

    ThemeManager* themeManager = nullptr;
    std::array<OwnedKnob, knobCount> knobs;
    juce::Colour bracketColour { 0xff477998 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PersonKnobsComponent)
};
