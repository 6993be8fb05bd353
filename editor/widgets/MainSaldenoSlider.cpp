/*
 * Builds a gain control from a title label, a value label and a slider that takes pointers to
 * both, then keeps all three styled from the theme manager. Both labels start in the unlit colour.
 */
#include "editor/widgets/MainSaldenoSlider.h"

MainSaldenoSlider::MainSaldenoSlider (juce::String title, juce::String valueText, juce::RangedAudioParameter* parameter,
                                      ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow)
{
    themeManager->addListener (this);

    const auto unlit = themeManager->getColours().getColour1();
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, unlit);
    addAndMakeVisible (titleLabel);
    valueLabel.setText (valueText, juce::dontSendNotification);
    valueLabel.setColour (juce::Label::textColourId, unlit);
    addAndMakeVisible (valueLabel);

    // Created after the labels it points to; because it is declared after them, it is also
    // destroyed first, while they still exist.
    slider = std::make_unique<SaldenoSlider> (parameter, &titleLabel, &valueLabel);
    addAndMakeVisible (*slider);
}

MainSaldenoSlider::~MainSaldenoSlider() = default;

void MainSaldenoSlider::setDefaultValue (float normalisedValue)
{
    slider->getThumb().setDefaultValue (normalisedValue);
}

void MainSaldenoSlider::resized()
{
    const auto W = getWidth();
    const auto H = (float) getHeight();
    // At 500 px high d is 40: the slider spans y 24 to 476, the title y -12 to 28 and the value
    // text y 472 to 512, overlapping the slider's ends.
    const auto d = 0.08f * H;

    slider->setBounds (0, (int) (0.6f * d), W, (int) (H - 1.2f * d));
    titleLabel.setBounds (0, (int) (-0.3f * d), W, (int) d);
    valueLabel.setBounds (0, (int) (H - 0.7f * d), W, (int) d);
}

void MainSaldenoSlider::changeResource()
{
    const auto& colours = themeManager->getColours();
    slider->setFillColours (colours.getColour0(), colours.getColour0().darker (0.7f));
    slider->setTextColours (colours.getColour0(), colours.getColour1());

    // Through lit and back, so that both labels take the new unlit colour.
    slider->setTitleLit (true);
    slider->setValueLit (true);
    slider->setTitleLit (false);
    slider->setValueLit (false);
    slider->updateValueLight();

    auto& images = themeManager->getImages();
    slider->setTrackImage (images.getMeterTrack());
    slider->getThumb().setThumbImage (images.getGainThumb());
}
