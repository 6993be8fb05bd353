#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A rotary knob: turns a knob image by one parameter's value and lets the user drag it up and
// down. Each press on an enabled knob opens a change gesture that its release closes; a double
// click sets the default value. The owner keeps the image alive and hands in a new one when the
// theme changes.
class ScrollKnobComponent : public juce::Component, public juce::Timer
{
public:
    static constexpr float normalSensitivity = 0.0625f; // radians per pixel, left button
    static constexpr float fineSensitivity = 0.00025f;  // radians per pixel, right button

    ScrollKnobComponent (juce::Drawable* knobImage, juce::RangedAudioParameter* parameterToControl,
                         float defaultNormalisedValue, float sweepDegrees);
    ~ScrollKnobComponent() override;

    void setKnobDrawable (juce::Drawable* newKnobImage);

    // One step of the parameter's range per step angle of drag (Transpos: a semitone).
    void setStepped();

    // Turns the knob by an angle in radians and writes the parameter.
    void rotateBy (float angleDelta);

    void updateTransform();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    float getAngle() const { return angle; }
    float getSensitivity() const { return sensitivity; }
    bool isDragging() const { return dragging; }
    const juce::Drawable* getKnobDrawable() const { return knobDrawable; }

private:
    void readAngleFromParameter();

    // True from a press on an enabled knob until its release: a gesture is open meanwhile and
    // parameter changes from elsewhere leave the image alone.
    bool dragging = false;
    bool stepped = false;
    float stepAngle = 0.0f;
    float stepRemainder = 0.0f;
    float sensitivity = normalSensitivity;
    float angle = 0.0f;
    float sweep = 0.0f;
    float startAngle = 0.0f;
    float defaultValue = 0.0f;
    float lastY = 0.0f;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::Drawable* knobDrawable = nullptr;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollKnobComponent)
};
