/*
 * The reverb's Ambient knob. It lays out its arc, its turning knob image and its caption in
 * proportions of its own size, and paints the theme's knob block behind the knob. The arc colour
 * depends on whether the knob is enabled, so it is refreshed on enablement changes, on parent
 * hierarchy changes and on theme changes. changeResource pulls the colours and images from the
 * theme manager.
 */
#include "editor/preset_strip/AmbientKnob.h"

AmbientKnob::AmbientKnob (juce::Drawable* knobImageToTurn, juce::RangedAudioParameter* parameter,
                          ThemeManager* themeManagerToFollow)
    : CaptionedScrollCnob ("Ambient", knobImageToTurn, parameter, themeManagerToFollow, 0.0f, 280.5f)
{
    // With the multiplier at 100 and the "%" suffix, a value of 0.42 reads as 42%.
    valueLabel->setSuffix ("%");
    valueLabel->setValueMultiplier (100.0f);

    arc->radiusRatio = 0.335f;
    arc->thicknessRatio = 0.037f;
    updateArcColour();
}

AmbientKnob::~AmbientKnob() = default;

void AmbientKnob::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    // The arc is moved down by 11.5% of the height, in line with the knob's 12% offset below.
    arc->setBounds (0, (int) std::round (H * 0.115f), (int) W, (int) H);

    // The knob's side is 45% of the width, centred and then lowered by 12% of the height. For a
    // 100 x 100 knob this gives a 45 px knob at (27, 39).
    const auto side = (int) (W * 0.45f);
    knob->setBounds ((int) ((W - (float) side) * 0.5f), (int) ((H - (float) side) * 0.5f + H * 0.12f), side, side);

    caption.setFont (resources->montserratSemiBoldFont.withHeight (H * 0.2f));
    caption.setBounds (0, (int) (H * 0.04f), (int) W, (int) (H * 0.2f));
}

void AmbientKnob::enablementChanged()
{
    updateArcColour();
}

// isEnabled also reflects the parents' state, so moving to a new parent can change the arc colour
// without an enablementChanged call on this knob.
void AmbientKnob::parentHierarchyChanged()
{
    updateArcColour();
}

void AmbientKnob::updateArcColour()
{
    arc->setColour (isEnabled() ? ambientArcColour : disabledArcColour);
    arc->repaint();
}

void AmbientKnob::paint (juce::Graphics& g)
{
    if (blockImage == nullptr)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    // The block's side is 50% of the width, centred on the same lowered point as the knob. At 100
    // x 100 it spans (25, 37) to (75, 87), enclosing the 45 px knob.
    const auto side = (float) ((double) W * 0.5);
    blockImage->drawWithin (g, { (W - side) * 0.5f, (H - side) * 0.5f + H * 0.12f, side, side },
                            juce::RectanglePlacement::stretchToFit, 1.0f);
}

void AmbientKnob::changeResource()
{
    const auto& colours = themeManager->getColours();
    ambientValueTextColour = colours.getColour0();
    ambientArcColour = colours.getColour0();
    disabledArcColour = colours.getColour1();
    // Sets the base class's arc colour as well, next to the knob's own enabled and disabled
    // colours.
    arcColour = colours.getColour0();

    caption.setColour (juce::Label::textColourId, colours.getColour2());
    valueLabel->setTextColour (ambientValueTextColour);
    updateArcColour();

    blockImage = themeManager->getImages().getKnobBlock();
    valueLabel->setBackground (themeManager->getImages().getValueLabel());
}
