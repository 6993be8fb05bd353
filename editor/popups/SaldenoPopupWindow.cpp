/*
 * Implements the message box. The button's action runs the callback, detaches the popup from its
 * parent and deletes it. showCentredIn adds the popup to the parent and sizes it at 35% of the
 * parent each way, and resized then places the button by its own ratios. paint draws the
 * background, the message and the warning sign, and both the message and the sign are positioned
 * from the button's left edge. Drawing therefore depends on resized having placed the button.
 */
#include "editor/popups/SaldenoPopupWindow.h"

SaldenoPopupWindow::SaldenoPopupWindow (const juce::String& buttonText, const juce::String& messageText,
                                        std::function<void()> callback)
    : message (messageText),
      button (buttonText, [this, callback = std::move (callback)]
              {
                  if (callback != nullptr)
                      callback();

                  if (auto* parent = getParentComponent())
                      parent->removeChildComponent (this);

                  // Runs last: after this, no member of the popup may be used.
                  delete this;
              })
{
    addAndMakeVisible (button);
}

SaldenoPopupWindow::~SaldenoPopupWindow() = default;

void SaldenoPopupWindow::showCentredIn (juce::Component& parent)
{
    // A 600 by 400 parent gives a 210 by 140 popup at (195, 130).
    parent.addAndMakeVisible (this);

    const auto parentWidth = (float) parent.getWidth();
    const auto parentHeight = (float) parent.getHeight();
    setBounds ((int) ((parentWidth - parentWidth * widthRatio) * 0.5f),
               (int) ((parentHeight - parentHeight * heightRatio) * 0.5f),
               (int) (parentWidth * widthRatio),
               (int) (parentHeight * heightRatio));
}

void SaldenoPopupWindow::setTypeface (const juce::Font& newFont)
{
    font = newFont;
    button.setTypeface (newFont);
}

void SaldenoPopupWindow::setTextColour (juce::Colour colour)
{
    textColour = colour;
    button.setTextColour (colour);
}

void SaldenoPopupWindow::setButtonImages (const juce::Drawable* pressedImage, const juce::Drawable* normalImage)
{
    button.setImages (pressedImage, normalImage);
}

void SaldenoPopupWindow::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // A 210 by 140 popup gets a button 52 wide and 18 tall at (78, 102).
    button.setBounds ((int) ((width - width * buttonWidthRatio) * 0.5f),
                      (int) (height * buttonTopRatio),
                      (int) (width * buttonWidthRatio),
                      (int) (height * buttonHeightRatio));
}

juce::TextLayout SaldenoPopupWindow::createMessageLayout() const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    // By default the text is 7% of the popup's height: 9.8 pixels for a 140-pixel popup.
    text.append (message, font.withHeight (messageFontRatio * (float) getHeight()), textColour);

    // The text starts level with the button's left edge and may run to the popup's right edge.
    juce::TextLayout layout;
    // For a 210-wide popup with the button at x 78, lines wrap at 132 pixels and are balanced in
    // length.
    layout.createLayoutWithBalancedLineLengths (text, (float) (getWidth() - button.getX()));
    return layout;
}

juce::Rectangle<int> SaldenoPopupWindow::getIconBounds() const
{
    // By default the side is 17% of the width, 35 pixels for a 210-wide popup. With the button at
    // 78, the square's left edge is (78 - 35) / 2 = 21.
    const auto side = (int) (iconSizeRatio * (float) getWidth());
    const auto top = (int) (iconTopRatio * (float) getHeight());
    // Centred in the margin left of the text.
    const auto left = (int) ((float) (button.getX() - side) * 0.5f);
    return { left, top, side, side };
}

void SaldenoPopupWindow::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (background != nullptr)
        background->drawWithin (g, { 0.0f, 0.0f, width, height }, juce::RectanglePlacement::stretchToFit, 1.0f);

    const auto left = (float) button.getX();
    createMessageLayout().draw (g, { left, messageTopRatio * height, width * 0.6f, 20.0f });

    paintWarningSign (g);
}

void SaldenoPopupWindow::paintWarningSign (juce::Graphics& g) const
{
    const auto icon = getIconBounds().toFloat();
    const auto side = icon.getWidth();

    juce::Path triangle;
    // The apex is at the square's top centre and the base lies along its bottom edge; the corners
    // are then rounded by 5 pixels.
    triangle.startNewSubPath (icon.getX() + side * 0.5f, icon.getY());
    triangle.lineTo (icon.getX() + side, icon.getY() + side);
    triangle.lineTo (icon.getX(), icon.getY() + side);
    triangle.closeSubPath();
    auto sign = triangle.createPathWithRoundedCorners (5.0f);

    // The mark's outline is cut out of the triangle by the even-odd fill.
    juce::GlyphArrangement mark;
    // The height is 90% of the square's side, clamped so that a zero-size square still gives a
    // usable font.
    const juce::Font markFont (juce::Font::getDefaultSansSerifFontName(), "Bold", juce::jlimit (0.1f, 10000.0f, 0.9f * side));
    mark.addFittedText (markFont, "!", icon.getX(), icon.getY() * 1.16f, side, side, juce::Justification::centred, 0, 0.0f);
    mark.createPath (sign);

    sign.setUsingNonZeroWinding (false);
    // The sign uses the text colour, so setTextColour recolours the message and the sign together.
    g.setColour (textColour);
    g.fillPath (sign);
}
