/*
 * Assembles the dry/wet block and keeps its pictures in line with the theme. The background and
 * bypass images are borrowed pointers, but the knob's drawable is owned here in knobImage, and the
 * knob holds only a raw pointer to it. changeResource must therefore give the knob its new image
 * before the old one is released. Until the first theme change the block shows the starting knob
 * image and shared background.
 */
#include "editor/main_panel/LoudnessComponent.h"

namespace
{
    constexpr int startingBackground = 19; // shared drawable
    constexpr int buttonShapeEntry = 20;   // shared drawable: the bypass button's proportions
}

LoudnessComponent::LoudnessComponent (juce::RangedAudioParameter* dryWet, juce::RangedAudioParameter* dryWetBypass,
                                      ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow)
{
    themeManager->addListener (this);

    knobImage = EditorResources::createStartingDryWetKnobImage();
    // The knob gets only knobImage's raw pointer, so knobImage must stay alive for as long as the
    // knob uses it.
    knob = std::make_unique<ScrollKnobComponent> (knobImage.get(), dryWet, 0.5f, 280.5f);
    addAndMakeVisible (*knob);

    caption.setText ("Dry/Wet", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xff477998));
    caption.setFont (resources->montserratSemiBoldFont);
    addAndMakeVisible (caption);

    background = resources->getSharedDrawable (startingBackground);

    bypassButton = std::make_unique<BypassButton> (dryWetBypass);
    addAndMakeVisible (*bypassButton);
}

LoudnessComponent::~LoudnessComponent() = default;

void LoudnessComponent::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    const auto side = (int) (W * 0.3f);
    // The knob is a square of 30 % of the width, centred: a width of 200 gives side 60 at x 70,
    // placed 30 % down.
    knob->setBounds ((int) ((W - W * 0.3f) * 0.5f), (int) (H * 0.3f), side, side);

    caption.setFont (resources->montserratSemiBoldFont.withHeight (H * 0.13f));
    caption.setBounds (0, (int) (H * 0.75f), (int) W, (int) ((double) H * 0.2));

    const auto shape = resources->getSharedDrawable (buttonShapeEntry)->getDrawableBounds();
    const auto buttonWidth = (float) ((double) W * 0.25);
    // The button keeps the shared drawable's proportions at a quarter of the width: with the 85 x
    // 52 shape and a width of 200 it is 50 wide and about 30.6, truncated to 30, tall.
    const auto buttonHeight = shape.getHeight() / shape.getWidth() * buttonWidth;
    bypassButton->setBounds ((int) ((W - buttonWidth) * 0.5f), 0, (int) buttonWidth, (int) buttonHeight);
}

void LoudnessComponent::paint (juce::Graphics& g)
{
    // With no background image, nothing is drawn here.
    if (background == nullptr)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto side = W * 0.7f;
    // A square of 70 % of the width, centred, starting 10 % down.
    background->drawWithin (g, { (W - side) * 0.5f, H * 0.1f, side, side }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void LoudnessComponent::changeResource()
{
    const auto& colours = themeManager->getColours();
    auto& images = themeManager->getImages();

    captionColour = colours.getColour0();
    caption.setColour (juce::Label::textColourId, captionColour);

    bypassButton->setColours (colours.getColour0(), colours.getColour1().brighter (0.55f));
    bypassButton->setImages (images.getBypassOn(), images.getBypassOff());

    background = images.getDryWetBackground();

    // The theme's dry/wet knob becomes this block's: the knob has it before the old one goes.
    auto fresh = std::move (images.getDryWetKnob());
    knob->setKnobDrawable (fresh.get());
    knobImage = std::move (fresh);
}
