/*
 * Builds a knob block from an arc, a turning knob, a value label and a caption, lays them out from
 * the component's width and height, and paints the block image behind the knob. Until
 * changeResource first runs, the label background and the block image come from the shared
 * drawables, and the caption has a fixed colour.
 */
#include "editor/widgets/CaptionedScrollCnob.h"

namespace
{
    constexpr int valueLabelBackground = 21; // shared drawable: the value label's starting image
    constexpr int blockImageEntry = 18;      // shared drawable: the starting knob block
    constexpr int labelShapeEntry = 20;      // shared drawable: the value label's proportions
}

CaptionedScrollCnob::CaptionedScrollCnob (const std::string& captionText, juce::Drawable* knobImageToTurn,
                                          juce::RangedAudioParameter* parameter, ThemeManager* themeManagerToFollow,
                                          float defaultNormalisedValue, float sweepDegrees)
    : knobImage (knobImageToTurn), themeManager (themeManagerToFollow)
{
    // addListener only stores the pointer, so no changeResource call reaches the half-built block
    // here.
    themeManager->addListener (this);

    arc = std::make_unique<RoundedPathPaint> (parameter);
    addAndMakeVisible (*arc);

    knob = std::make_unique<ScrollKnobComponent> (knobImage, parameter, defaultNormalisedValue, sweepDegrees);
    addAndMakeVisible (*knob);

    valueLabel = std::make_unique<SaldenoClickableLabelComponent> (parameter, 0, resources->getSharedDrawable (valueLabelBackground));
    addAndMakeVisible (*valueLabel);

    blockImage = resources->getSharedDrawable (blockImageEntry);

    caption.setText (juce::String (captionText), juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xff477998));
    caption.setFont (resources->montserratSemiBoldFont);
    addAndMakeVisible (caption);

    arc->radiusRatio = 0.31f;
    arc->thicknessRatio = 0.045f;
    valueLabel->setFontHeightRatio (0.52f);
}

CaptionedScrollCnob::~CaptionedScrollCnob() = default;

void CaptionedScrollCnob::setValueSuffix (const juce::String& suffix) { valueLabel->setSuffix (suffix); }
void CaptionedScrollCnob::setValueInverted() { valueLabel->setInverted(); }
void CaptionedScrollCnob::setStepped() { knob->setStepped(); }

void CaptionedScrollCnob::setKnobImage (juce::Drawable* newKnobImage)
{
    // Keeps the stored pointer in step with the drawable the knob turns.
    knobImage = newKnobImage;
    knob->setKnobDrawable (newKnobImage);
}

void CaptionedScrollCnob::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // m is the block image's side, truncated to whole pixels; paint uses the untruncated value.
    const auto m = (int) ((double) W * 0.5263);

    arc->setBounds (0, (int) (H * 0.08f), (int) W, (int) W);

    // The knob is 78 % of the block and is offset by 0.11 m, which is (1 - 0.78) / 2, so it sits
    // centred in the block. With W = 190 and H = 250: m = 99, side = 77.22, knobY = 10.89 + 15.96
    // + 28.5 + 20 = 75.35, while paint puts the block at y = 64.46.
    const auto side = (float) m * 0.78f;
    const auto knobY = (float) m * 0.11f + W * 0.084f + (float) ((double) W * 0.15) + H * 0.08f;
    knob->setBounds ((int) ((W - side) * 0.5f), (int) knobY, (int) side, (int) side);

    caption.setFont (resources->montserratSemiBoldFont.withHeight (H * 0.2f));
    // The negative y lifts the caption by 3 % of the height above the top edge.
    caption.setBounds (0, (int) (-H * 0.03f), (int) W, (int) (H * 0.2f));

    const auto shape = resources->getSharedDrawable (labelShapeEntry)->getDrawableBounds();
    const auto labelWidth = W * 0.485f;
    // The label keeps the shape drawable's aspect ratio, squeezed to 90 %, and sits on the bottom
    // edge a little right of centre.
    const auto labelHeight = shape.getHeight() / shape.getWidth() * labelWidth * 0.9f;
    valueLabel->setBounds ((int) ((W - labelWidth) * 0.53f), (int) (H - labelHeight), (int) labelWidth, (int) labelHeight);
}

void CaptionedScrollCnob::paint (juce::Graphics& g)
{
    // Without a block image, only the children are drawn.
    if (blockImage == nullptr)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto side = (float) ((double) W * 0.5263);
    const auto y = (float) ((double) W * 0.15) + W * 0.084f + H * 0.08f;
    blockImage->drawWithin (g, { (W - side) * 0.5f, y, side, side }, juce::RectanglePlacement::fillDestination, 1.0f);
}

void CaptionedScrollCnob::changeResource()
{
    const auto& colours = themeManager->getColours();
    valueTextColour = colours.getColour0();
    arcColour = colours.getColour0();

    caption.setColour (juce::Label::textColourId, colours.getColour0());
    valueLabel->setTextColour (valueTextColour);
    arc->setColour (arcColour);

    // Both pointers point into the theme manager's image slots, which the next load replaces. The
    // notification that follows that load sets them again.
    blockImage = themeManager->getImages().getKnobBlock();
    valueLabel->setBackground (themeManager->getImages().getValueLabel());
}
