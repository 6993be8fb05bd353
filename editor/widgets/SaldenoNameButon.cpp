/*
 * Runs a callback from a clickable component that draws one of two images and its text. Mouse
 * presses set the pressed flag that paint reads. Depending on clickOnPress, the callback runs on
 * the press or on the release.
 */
#include "editor/widgets/SaldenoNameButon.h"

SaldenoNameButon::SaldenoNameButon (const juce::String& buttonText, std::function<void()> clickCallback)
    : text (buttonText), onClick (std::move (clickCallback))
{
}

SaldenoNameButon::~SaldenoNameButon() = default;

void SaldenoNameButon::setImages (const juce::Drawable* pressedState, const juce::Drawable* normalState)
{
    pressedImage = pressedState;
    normalImage = normalState;
}

void SaldenoNameButon::setTextRatios (float widthRatio, float heightRatio)
{
    textWidthRatio = widthRatio;
    textHeightRatio = heightRatio;
}

void SaldenoNameButon::mouseEnter (const juce::MouseEvent&)
{
    // Only an enabled button changes the cursor.
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SaldenoNameButon::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SaldenoNameButon::mouseDown (const juce::MouseEvent&)
{
    // A disabled button never enters the pressed state and never runs the callback.
    if (! isEnabled())
        return;

    pressed = true;
    repaint();

    if (clickOnPress && onClick != nullptr)
        onClick();
}

void SaldenoNameButon::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    pressed = false;
    repaint();

    // Last: the callback may delete this button's owner, and so the button.
    if (! clickOnPress && onClick != nullptr)
        onClick();
}

void SaldenoNameButon::paint (juce::Graphics& g)
{
    // A null image draws nothing, and only the text is painted.
    const auto* image = (! isEnabled() || pressed) ? pressedImage : normalImage;

    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    paintText (g);
}

float SaldenoNameButon::getTextFontHeight() const
{
    const auto characters = (float) text.length();
    const auto byHeight = (float) getHeight() * textHeightRatio;

    // An empty text has no width to fit.
    if (characters <= 0.0f)
        return byHeight;

    // Example: with a height of 40 and a width of 100 at both ratios 0.9, the height rule gives
    // 36. Ten characters at 0.55 give 90 / 5.5 ≈ 16.4, so the font is 16.4.
    return juce::jmin (byHeight, (float) getWidth() * textWidthRatio / (characters * characterWidthFactor));
}

void SaldenoNameButon::paintText (juce::Graphics& g)
{
    // A disabled button always uses the second colour. A pressed one uses it only when it has been
    // set to something other than 00000000.
    const bool useSecond = ! isEnabled() || (pressed && secondTextColour.getARGB() != 0);
    g.setColour (useSecond ? secondTextColour : textColour);
    g.setFont (font.withHeight (getTextFontHeight()));
    // The final true lets drawText shorten a text that still does not fit with an ellipsis.
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
