/*
 * Draws a slider's scale with tick colours that follow the parameter's value. The attachment
 * repaints on each change, and changeResource takes the lit and unlit colours from the theme.
 */
#include "editor/widgets/NumberPaintComponent.h"

NumberPaintComponent::NumberPaintComponent (juce::RangedAudioParameter* parameterToShow, ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow),
      parameter (parameterToShow),
      attachment (*parameterToShow, [this] (float) { repaint(); })
{
    themeManager->addListener (this);
    // The numbers come from the parameter's own range, so they follow whatever range it was
    // created with.
    range = parameter->getNormalisableRange();
}

NumberPaintComponent::~NumberPaintComponent() = default;

void NumberPaintComponent::changeResource()
{
    litColour = themeManager->getColours().getColour0();
    unlitColour = themeManager->getColours().getColour1();
}

float NumberPaintComponent::fittedFontHeight() const
{
    // As wide as the widest number, the range's start ("-60"), allows; never above 4 % of the height.
    const auto characters = (float) juce::String (range.convertFrom0to1 (0.0f)).length();
    // Only 0.55 of the width is for numbers, since the right 0.3 holds the major ticks.
    return juce::jmin (0.04f * (float) getHeight(), 0.55f * (float) getWidth() / (characters * characterWidthRatio));
}

void NumberPaintComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto fontHeight = fittedFontHeight();
    const auto fontH = (int) fontHeight;
    g.setFont (resources->droidSansBoldFont.withHeight (fontHeight));
    g.setColour (unlitColour);

    const auto steps = majorDivisions * stepsPerDivision;
    // 12 x 5 = 60 steps; one font height is held back so the first and last numbers, each a row
    // centred on its tick, stay inside.
    const auto span = H - (float) fontH;
    const auto step = span / (float) steps;
    const auto v = parameter->getValue();
    const auto majorLength = 0.3f * W;
    const auto minorLength = 0.15f * W;
    const auto thickness = 0.005f * H;

    for (int i = 0; i <= steps; ++i)
    {
        const auto centreY = (float) i * step + (float) fontH / 2.0f;
        const auto r = (float) i * step / span;

        // Above the thumb's position unlit, from it down lit; at the very bottom all stay unlit.
        if (v < 1.0f)
            g.setColour (v > r ? unlitColour : litColour);

        if (i % stepsPerDivision == 0)
        {
            g.fillRect (W - majorLength, centreY - thickness / 2.0f, majorLength, thickness);
            // r runs from 0 at the top to 1 at the bottom, so 1 - r is the tick's normalised
            // value: i = 5 gives r = 1/12 and, for a linear -60..12 range, the number 6.
            const auto number = juce::roundToInt (range.convertFrom0to1 (1.0f - r));
            g.drawText (juce::String (number), 0, (int) ((float) i * step), (int) (W - majorLength - thickness), fontH,
                        juce::Justification::centredRight, false);
        }
        else
        {
            g.fillRect (W - minorLength, centreY - thickness / 2.0f, minorLength, thickness);
        }
    }
}
