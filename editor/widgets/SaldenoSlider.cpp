/*
 * Draws a vertical track for one parameter and places its thumb child by the parameter's value,
 * with 0 at the top. updateGeometry caches the track's area, its fill width and its gradient from
 * the current size and images, and paint and resized read that cache. The attachment's callback
 * lights the value label and repaints. A mouse-up on the track writes the value under the pointer.
 */
#include "editor/widgets/SaldenoSlider.h"

#include "parameters/OneGestureWrite.h"

namespace
{
    constexpr int startingTrack = 14; // shared drawable, 7 x 388
    constexpr int thumbShape = 17;    // shared drawable, 41 x 25: the thumb's proportions
}

SaldenoSlider::SaldenoSlider (juce::RangedAudioParameter* parameterToControl, juce::Label* titleLabelToLight,
                              juce::Label* valueLabelToLight)
    : titleLabel (titleLabelToLight),
      valueLabel (valueLabelToLight),
      parameter (parameterToControl),
      attachment (*parameterToControl,
                  [this] (float)
                  {
                      // The value label is updated on every change, wherever the change came from.
                      updateValueLight();
                      // While the thumb is dragged it repaints the track itself.
                      if (! thumb->isDragging())
                          repaint();
                  })
{
    // The default track until setTrackImage replaces it.
    trackImage = resources->getSharedDrawable (startingTrack);
    thumb = std::make_unique<SliderValueSetterComponent> (parameterToControl);
    addAndMakeVisible (*thumb);
    // Sets the value label's lit state for the starting value.
    updateValueLight();
}

SaldenoSlider::~SaldenoSlider() = default;

void SaldenoSlider::setFillColours (juce::Colour centre, juce::Colour edge)
{
    fillCentreColour = centre;
    fillEdgeColour = edge;
    // The gradient is cached, so new colours need the geometry rebuilt.
    updateGeometry();
}

void SaldenoSlider::setTextColours (juce::Colour active, juce::Colour inactive)
{
    activeTextColour = active;
    // The labels take the new colours only at their next change of lit state, because setTitleLit
    // and setValueLit return early when the state is unchanged.
    inactiveTextColour = inactive;
}

void SaldenoSlider::setTrackImage (const juce::Drawable* image)
{
    trackImage = image;
    updateGeometry();
}

void SaldenoSlider::setTitleLit (bool shouldBeLit)
{
    if (titleLit == shouldBeLit)
        return;

    titleLit = shouldBeLit;
    titleLabel->setColour (juce::Label::textColourId, titleLit ? activeTextColour : inactiveTextColour);
}

void SaldenoSlider::setValueLit (bool shouldBeLit)
{
    if (valueLit == shouldBeLit)
        return;

    valueLit = shouldBeLit;
    valueLabel->setColour (juce::Label::textColourId, valueLit ? activeTextColour : inactiveTextColour);
}

void SaldenoSlider::updateValueLight()
{
    const auto v = parameter->getValue();
    // The test is exact: 1 lights the label, 0.999 unlights it, and exactly 0 keeps whatever state
    // it had.
    if (v == 1.0f)
        setValueLit (true);
    else if (v != 0.0f)
        setValueLit (false);
}

void SaldenoSlider::updateGeometry()
{
    cachedWidth = (float) getWidth();
    cachedHeight = (float) getHeight();
    const auto W = cachedWidth, H = cachedHeight;

    const auto image = trackImage != nullptr ? trackImage->getDrawableBounds() : juce::Rectangle<float>();
    // The track keeps its image's proportions at the full height. Example: a 7 × 388 image at a
    // height of 194 is 3.5 wide. A missing or empty image gives a width of 0.
    const auto trackWidth = image.getHeight() > 0.0f ? image.getWidth() * H / image.getHeight() : 0.0f;
    fillWidth = 0.6f * trackWidth;

    const auto trackX = (W - trackWidth) * 0.49f;
    trackArea = { trackX, 0.0f, trackWidth, H };

    fillGradient = juce::ColourGradient (fillEdgeColour, trackX, H / 2.0f, fillEdgeColour, trackX + trackWidth, H / 2.0f, false);
    // The fill runs horizontally from the edge colour at each side of the track to the centre
    // colour in the middle.
    fillGradient.addColour (0.5, fillCentreColour);
}

float SaldenoSlider::travel() const
{
    return (float) getHeight() - (float) thumb->getHeight();
}

void SaldenoSlider::resized()
{
    updateGeometry();
    const auto W = cachedWidth, H = cachedHeight;

    const auto shape = resources->getSharedDrawable (thumbShape)->getDrawableBounds();
    const auto thumbWidth = 0.7f * W;
    const auto thumbHeight = thumbWidth * shape.getHeight() / shape.getWidth();
    const auto y = (H - thumbHeight) * parameter->getValue();
    // Example: at W = 60, the thumb is 42 wide and 42 × 25 / 41 ≈ 25.6 high. A negative y, when
    // the thumb is taller than the slider, is held at 0.
    thumb->setBounds ((int) ((W - thumbWidth) * 0.5f), y > 0.0f ? (int) std::round (y) : 0, (int) thumbWidth, (int) thumbHeight);
}

void SaldenoSlider::paint (juce::Graphics& g)
{
    const auto W = cachedWidth, H = cachedHeight;
    const auto v = parameter->getValue();

    if (trackImage != nullptr)
        trackImage->drawWithin (g, trackArea, juce::RectanglePlacement::fillDestination, 1.0f);

    // The fill covers the track below the thumb's position, none of it at the bottom.
    g.setGradientFill (fillGradient);
    // Uses the cached size, so paint depends on updateGeometry having run at the current size. At
    // v = 1, the fill has zero height.
    g.fillRoundedRectangle ((W - fillWidth) * 0.47f, H - (1.0f - v) * H, 1.3f * fillWidth, (1.0f - v) * H, 4.0f);
}

void SaldenoSlider::mouseUp (const juce::MouseEvent& event)
{
    // A slider no taller than its thumb has no travel to place a value on.
    const auto available = travel();
    if (available <= 0.0f)
        return;

    const auto thumbHeight = (float) thumb->getHeight();
    const auto p = juce::jmax (0.0f, (float) event.y - thumbHeight * 0.5f);
    // Centres the thumb on the pointer. Example: with a height of 200 and a 25-pixel thumb, the
    // travel is 175, so a release at y = 100 gives 87.5 / 175 = 0.5. Any point above 12.5 gives 0.
    const auto v = juce::jmin (available, p) / available;
    writeAsOneGesture (*parameter, v);
}
