/*
 * Combines a caption, a SaldenoSimpleVerticalSlider track and an editable value label into one
 * reverb panel slider. While the thumb is dragged, its callbacks move the track's shown value and
 * the label text and pass each value on to valueCallback. A second thumb callback hands over a
 * colour that the value text takes. Text colours are recomputed on theme changes, on enablement
 * changes and on hierarchy changes, so a disabled panel shows the disabled colour.
 */
#include "editor/preset_strip/SaldenoVerticalSliderComponent.h"

#include "editor/theme/ThemeManager.h"

SaldenoVerticalSliderComponent::SaldenoVerticalSliderComponent (const juce::String& captionText,
                                                                juce::RangedAudioParameter* parameterToShow,
                                                                const juce::String& suffix, ThemeManager* manager)
    : parameter (parameterToShow), themeManager (manager)
{
    track = std::make_unique<SaldenoSimpleVerticalSlider> (parameter, themeManager);
    addAndMakeVisible (*track);

    caption.setColour (juce::Label::textColourId, textColour);
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setText (captionText, juce::dontSendNotification);
    addAndMakeVisible (caption);

    valueLabel = std::make_unique<SaldenoClickableLabelComponent> (parameter, 0, nullptr);
    valueLabel->setFontHeightRatio (1.0f);
    valueLabel->setSuffix (suffix);
    addAndMakeVisible (*valueLabel);

    // The track and the text follow the dragged thumb; the parameter waits for the release.
    track->setThumbValueCallback ([this] (float value)
                                  {
                                      // setValue changes only the displayed value; the parameter
                                      // is not written here.
                                      track->setValue (value);
                                      track->repaint();
                                      valueLabel->updateValueText (value);

                                      // valueCallback is optional; it receives every dragged
                                      // value.
                                      if (valueCallback != nullptr)
                                          valueCallback (value);
                                  });
    // While the thumb is held the text keeps the pressed colour the thumb gives it.
    track->setThumbColourCallback ([this] (juce::Colour colour)
                                   {
                                       // The colour is stored before recomputing, so that
                                       // updateTextColours uses it for the value label.
                                       thumbColour = colour;
                                       updateTextColours();
                                   });

    themeManager->addListener (this);
}

SaldenoVerticalSliderComponent::~SaldenoVerticalSliderComponent() = default;

void SaldenoVerticalSliderComponent::changeResource()
{
    const auto& colours = themeManager->getColours();
    textColour = colours.getColour2();
    disabledTextColour = colours.getColour1();
    // During a drag the thumb's colour is kept; otherwise the value text returns to the new
    // theme's text colour.
    if (! track->getThumb().isDragging())
        thumbColour = textColour;
    updateTextColours();
    // The colours the value label uses while its text is being edited.
    valueLabel->editorTextColour = colours.getColour0();
    valueLabel->editorHighlightColour = colours.getColour1();
}

void SaldenoVerticalSliderComponent::setValueMultiplier (float multiplier)
{
    valueLabel->setValueMultiplier (multiplier);
}

void SaldenoVerticalSliderComponent::setLimitedMode()
{
    // Both parts switch together: the track limits its travel, and the label shows the value
    // mirrored.
    track->setLimited();
    valueLabel->setInverted();
}

void SaldenoVerticalSliderComponent::setLimit (float limit)
{
    track->setLimit (limit);
}

void SaldenoVerticalSliderComponent::setLimitParameter (juce::RangedAudioParameter* limitParameter)
{
    track->setLimitParameter (limitParameter);
}

void SaldenoVerticalSliderComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    caption.setFont (resources->montserratSemiBoldFont.withHeight (0.4f * height));
    // Example with height 100: the caption spans 0 to 40, the track 45 to 95 over three quarters
    // of the width, and the value label 55 to 85 in the last quarter.
    caption.setBounds (0, (int) (0.9f * height - 0.5f * height - 0.4f * height), (int) (0.3f * width), (int) (0.4f * height));
    track->setBounds (0, (int) (0.95f * height - 0.5f * height), (int) (0.75f * width), (int) (0.5f * height));
    valueLabel->setBounds ((int) (0.75f * width), (int) (0.95f * height - 0.25f * height - 0.15f * height),
                           (int) (0.25f * width), (int) (0.3f * height));
}

void SaldenoVerticalSliderComponent::enablementChanged()
{
    // Disabling the reverb panel reaches this slider as its own enablement change, since isEnabled
    // also answers for parents.
    updateTextColours();
}

void SaldenoVerticalSliderComponent::parentHierarchyChanged()
{
    // A new parent can change isEnabled without any enablement message, so the colours are
    // recomputed here as well.
    updateTextColours();
}

void SaldenoVerticalSliderComponent::updateTextColours()
{
    // The thumb's pressed colour is the disabled one, so a thumb held while the panel is
    // disabled shows the same text either way.
    caption.setColour (juce::Label::textColourId, isEnabled() ? textColour : disabledTextColour);
    // When enabled, the value text takes the thumb colour, which is the text colour unless the
    // thumb has handed over another one.
    valueLabel->setTextColour (isEnabled() ? thumbColour : disabledTextColour);
}
