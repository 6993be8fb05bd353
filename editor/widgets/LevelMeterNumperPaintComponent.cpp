/*
 * Draws the meter's decibel scale: ticks evenly spaced over the height minus one text row, with a
 * number beside each major tick, all in one colour.
 */
#include "editor/widgets/LevelMeterNumperPaintComponent.h"

LevelMeterNumperPaintComponent::LevelMeterNumperPaintComponent() = default;

float LevelMeterNumperPaintComponent::fittedFontHeight() const
{
    // As wide as the widest number, the range's start ("-60"), allows; never above 4 % of the height.
    const auto characters = (float) juce::String (range.convertFrom0to1 (0.0f)).length();
    // 0.87 of the width is shared among the characters, each taken as 0.55 of the font height
    // wide.
    return juce::jmin (0.04f * (float) getHeight(), 0.87f * (float) getWidth() / (characters * characterWidthRatio));
}

void LevelMeterNumperPaintComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setColour (scaleColour);

    const auto fontHeight = fittedFontHeight();
    const auto fontH = (int) fontHeight;
    g.setFont (resources->droidSansBoldFont.withHeight (fontHeight));

    const auto steps = majorDivisions * stepsPerDivision;
    // One font height is held back so the top and bottom numbers, each a text row centred on its
    // tick, fit inside the component.
    const auto span = H - (float) fontH;
    const auto step = span / (float) steps;
    const auto majorLength = 0.15f * W;
    const auto minorLength = 0.075f * W;
    const auto thickness = 0.005f * H;

    for (int i = 0; i <= steps; ++i)
    {
        const auto y = (float) i * step + (float) fontH / 2.0f - thickness / 2.0f;
        const auto r = (float) i * step / span;
        const bool major = i % stepsPerDivision == 0;
        const auto length = major ? majorLength : minorLength;

        g.fillRect (ticksOnLeft ? 0.0f : W - length, y, length, thickness);

        if (major && numbersShown)
        {
            // With 12 x 6 = 72 steps, i = 6 gives r = 1/12, and 1 - r maps onto -60..12 as 6, so
            // the numbers run 12, 6, 0 and so on down to -60.
            const auto number = juce::roundToInt (range.convertFrom0to1 (1.0f - r));
            g.drawText (juce::String (number), (int) (thickness + majorLength), (int) ((float) i * step), (int) (0.87f * W), fontH,
                        juce::Justification::centredLeft, false);
        }
    }
}
