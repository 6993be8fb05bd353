/*
 * Draws a reverb slider's track: a track image, a filled rounded bar over it, and a
 * ValueChangerComponent thumb. value follows the parameter through an attachment, or is set from
 * outside with setValue while the thumb is dragged. A click maps its x position to a normalised
 * value and writes it as one gesture. In limited mode a limit, given by setLimit or followed from
 * a second parameter, scales both the travel and the fill.
 */
#include "editor/preset_strip/SaldenoSimpleVerticalSlider.h"

#include <cmath>

#include "editor/theme/EditorResources.h"
#include "editor/theme/SharedDrawableEntries.h"
#include "editor/theme/ThemeManager.h"
#include "parameters/OneGestureWrite.h"

SaldenoSimpleVerticalSlider::SaldenoSimpleVerticalSlider (juce::RangedAudioParameter* parameterToShow, ThemeManager* manager)
    : parameter (parameterToShow),
      attachment (*parameterToShow,
                  [this] (float newValue)
                  {
                      // The attachment only stores the value and repaints; the thumb's position is
                      // applied on the next resized.
                      value = newValue;
                      repaint();
                  }),
      themeManager (manager)
{
    trackImage = juce::SharedResourcePointer<EditorResources>()->getSharedDrawable (SharedDrawableEntries::reverbTrack);
    // No initial update is requested from the attachment, so the starting normalised value is read
    // here directly.
    value = parameter->getValue();
    thumb = std::make_unique<ValueChangerComponent> (parameter, themeManager);
    addAndMakeVisible (*thumb);
    themeManager->addListener (this);
}

SaldenoSimpleVerticalSlider::~SaldenoSimpleVerticalSlider()
{
    thumb.reset();
    limitAttachment.reset();
}

void SaldenoSimpleVerticalSlider::changeResource()
{
    const auto& colours = themeManager->getColours();
    fillColour = colours.getColour0();
    disabledFillColour = colours.getColour1();
    trackImage = themeManager->getImages().getReverbTrack();
}

void SaldenoSimpleVerticalSlider::resized()
{
    const auto width = (float) getWidth();
    const auto thumbWidth = 0.07f * width;
    halfThumbWidth = thumbWidth / 2.0f;

    // Example: width 200 gives a 14-pixel thumb, and value 0.5 places it at round(186) * 0.5 = 93.
    // In limited mode that position is then scaled by the thumb's limit.
    auto x = std::round (width - thumbWidth) * value;
    if (limited)
        x *= thumb->getLimit();

    thumb->setBounds ((int) x, 0, (int) thumbWidth, getHeight());
}

juce::Rectangle<float> SaldenoSimpleVerticalSlider::getFillBounds() const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // span is the travel between the thumb's half-widths, shortened by the limit.
    const auto span = (width - 2.0f * halfThumbWidth) * limit;

    if (limited)
        return { halfThumbWidth + value * span, 0.4f * height, span * (1.0f - value), 0.2f * height };

    return { halfThumbWidth, 0.4f * height, span * value, 0.2f * height };
}

void SaldenoSimpleVerticalSlider::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The track image band is 22% of the height and the fill 20%, both centred on the middle, so
    // the image shows around the fill.
    if (trackImage != nullptr)
        trackImage->drawWithin (g, { halfThumbWidth, 0.39f * height, width - 2.0f * halfThumbWidth, 0.22f * height },
                                juce::RectanglePlacement::stretchToFit, 1.0f);

    // The fill takes the disabled colour when this component or any parent is disabled.
    g.setColour (isEnabled() ? fillColour : disabledFillColour);
    g.fillRoundedRectangle (getFillBounds(), 3.0f);
}

void SaldenoSimpleVerticalSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto clickX = event.position.x;
    const auto travel = (float) getWidth() - 2.0f * halfThumbWidth;
    float newValue = 0.0f;

    // Example without a limit: width 200 and halfThumbWidth 7 give travel 186, so a click at x =
    // 100 yields 93 / 186 = 0.5.
    if (! limited)
        newValue = (clickX - halfThumbWidth) / travel;
    else
        newValue = clickX >= (float) getWidth() * limit ? 1.0f : (clickX - halfThumbWidth) / (travel * limit);

    // A click beside the travel sets its end; the host hears the value the parameter keeps.
    newValue = juce::jlimit (0.0f, 1.0f, newValue);
    writeAsOneGesture (*parameter, newValue);
}

void SaldenoSimpleVerticalSlider::setLimit (float newLimit)
{
    limit = newLimit;
    // The thumb receives the limit too, so it can follow the new travel.
    thumb->setThumbValue (newLimit);
    repaint();
}

void SaldenoSimpleVerticalSlider::setLimitParameter (juce::RangedAudioParameter* limitParameter)
{
    // The limit attachment is created without an initial update, so the current limit is read and
    // applied first.
    limit = limitParameter->getValue();
    thumb->setThumbValue (limit);
    repaint();

    limitAttachment = std::make_unique<juce::ParameterAttachment> (*limitParameter, [this] (float newLimit) { setLimit (newLimit); });
    thumb->setThumbValue (limitParameter->getValue());
}

void SaldenoSimpleVerticalSlider::setLimited()
{
    // There is no way back: limited mode stays on for this slider and its thumb.
    limited = true;
    thumb->setLimited (true);
}
