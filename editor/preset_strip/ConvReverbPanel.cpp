/*
 * The reverb section. It builds the type stepper, the Length and Decay sliders and the Ambient
 * knob, and keeps the sliders' millisecond readouts in step with the impulse response's length.
 * Three paths lead to a rescale: the length parameter's attachment, a drag of the Length thumb,
 * and a change message from the response broadcaster. All three read the shared seconds value
 * through checkSeconds before they set Decay's multiplier. Decay is also held in limited mode
 * against the length parameter.
 */
#include "editor/preset_strip/ConvReverbPanel.h"

#include "editor/theme/EditorResources.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ReverbTypeNames.h"

namespace
{
    constexpr float millisecondsPerSecond = 1000.0f;
}

// The bool pointer parameter is unnamed and unused here.
ConvReverbPanel::ConvReverbPanel (std::vector<juce::RangedAudioParameter*>* parameterList, bool*,
                                  const std::atomic<float>* seconds, juce::ChangeBroadcaster* responses,
                                  ThemeManager* themeManager)
    : impulseResponseSeconds (seconds),
      newResponses (responses)
{
    auto& parameters = *parameterList;

    // The panel owns the knob image, and the knob only receives a raw pointer to it, so the image
    // is created first.
    knobImage = EditorResources::createStartingKnobImage();
    ambientKnob = std::make_unique<AmbientKnob> (knobImage.get(), parameters[ParameterIndex::reverbAmbient], themeManager);
    addAndMakeVisible (*ambientKnob);

    auto names = std::make_unique<juce::StringArray>();
    for (const auto* name : reverbTypeNames)
        names->add (name);

    lengthParameter = parameters[ParameterIndex::reverbLength];

    stepper = std::make_unique<SaldenoNumericStepper> (parameters[ParameterIndex::reverbType], themeManager, std::move (names));
    addAndMakeVisible (*stepper);

    lengthSlider = std::make_unique<SaldenoVerticalSliderComponent> ("Length", lengthParameter, " ms", themeManager);
    addAndMakeVisible (*lengthSlider);
    decaySlider = std::make_unique<SaldenoVerticalSliderComponent> ("Decay", parameters[ParameterIndex::reverbDecay], " ms", themeManager);
    addAndMakeVisible (*decaySlider);

    decaySlider->setLimitedMode();
    decaySlider->setLimitParameter (lengthParameter);

    lastSeenSeconds = impulseResponseSeconds->load();
    // If the response is 2.5 s and Length is 0.4, Length shows 2500 ms per unit, and Decay's
    // multiplier is 0.4 x 2.5 x 1000 = 1000 ms.
    lengthSlider->setValueMultiplier (lastSeenSeconds * millisecondsPerSecond);
    decaySlider->setValueMultiplier (lengthParameter->getValue() * lastSeenSeconds * millisecondsPerSecond);

    lengthSlider->setValueCallback ([this] (float value) { lengthDragged (value); });
    lengthAttachment = std::make_unique<juce::ParameterAttachment> (*lengthParameter, [this] (float) { lengthParameterChanged(); });
    // A null broadcaster is allowed; the panel then rescales only on length changes.
    if (newResponses != nullptr)
        newResponses->addChangeListener (this);
}

ConvReverbPanel::~ConvReverbPanel()
{
    // The listener and then the attachment are removed before the sliders are destroyed, so no
    // callback can still reach decaySlider while it is being deleted.
    if (newResponses != nullptr)
        newResponses->removeChangeListener (this);
    lengthAttachment.reset();
    decaySlider.reset();
    lengthSlider.reset();
    stepper.reset();
}

void ConvReverbPanel::setKnobImage (std::unique_ptr<juce::Drawable> newKnobImage)
{
    // The knob gets the new image before the old one goes.
    auto previous = std::move (knobImage);
    knobImage = std::move (newKnobImage);
    ambientKnob->setKnobImage (knobImage.get());
}

void ConvReverbPanel::checkSeconds()
{
    // Written by the audio thread when a response has been decoded; a stale read only delays
    // the display until the next call.
    const auto seconds = impulseResponseSeconds->load();

    // The comparison is exact, so the Length multiplier is reset only when the stored seconds
    // actually change. Decay's multiplier is left to the callers.
    if (seconds != lastSeenSeconds)
    {
        lastSeenSeconds = seconds;
        lengthSlider->setValueMultiplier (seconds * millisecondsPerSecond);
    }
}

void ConvReverbPanel::lengthParameterChanged()
{
    checkSeconds();
    decaySlider->setValueMultiplier (lengthParameter->getValue() * lastSeenSeconds * millisecondsPerSecond);
}

void ConvReverbPanel::lengthDragged (float value)
{
    // The limit follows the dragged value directly, before the parameter attachment reports the
    // change.
    decaySlider->setLimit (value);
    checkSeconds();
    decaySlider->setValueMultiplier (value * lastSeenSeconds * millisecondsPerSecond);
}

void ConvReverbPanel::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The knob reaches a little past the panel's right edge.
    ambientKnob->setBounds ((int) (0.75f * width), (int) (0.32f * height), (int) (0.3f * width), (int) (0.68f * height));
    // The stepper takes the top 28.3% of the height, and the two sliders are stacked beneath it.
    stepper->setBounds (0, 0, getWidth(), (int) (0.283f * height));
    lengthSlider->setBounds ((int) (0.03f * width), (int) (0.32f * height), (int) (0.75f * width), (int) (0.35f * height));
    decaySlider->setBounds ((int) (0.03f * width), (int) (0.65f * height), (int) (0.75f * width), (int) (0.35f * height));
}
