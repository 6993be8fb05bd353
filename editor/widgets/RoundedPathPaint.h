#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The value arc behind a knob: a ring segment with rounded ends whose length follows one
// parameter, filled with a radial gradient that is brightest along the ring's middle line.
// Its owner sets the colours and the two ratios.
class RoundedPathPaint : public juce::Component
{
public:
    explicit RoundedPathPaint (juce::RangedAudioParameter* parameterToShow);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The ring's middle tone; its edge tone is the same colour darkened (R, G, B times 20/27).
    void setColour (juce::Colour middleColour);

    juce::Colour getColour1() const { return colour1; }
    juce::Colour getColour2() const { return colour2; }

    float radiusRatio = 0.465f;    // outer radius as a fraction of the height
    float thicknessRatio = 0.04f;  // ring thickness as a fraction of the height

private:
    juce::Colour colour1 { 0xff45b5fd };
    juce::Colour colour2 { 0xff26648c };
    juce::RangedAudioParameter* parameter = nullptr;
    float startAngle = 3.8920844f; // 223 degrees, clockwise from twelve o'clock
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedPathPaint)
};
