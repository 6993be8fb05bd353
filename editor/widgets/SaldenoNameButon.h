#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A text button drawn from two images, normal and pressed. The text's font shrinks until the text
// fits the button; a disabled button shows the pressed image and the second text colour and
// ignores the mouse. The click runs on the release, wherever the pointer is, unless it was asked
// to run on the press.
class SaldenoNameButon : public juce::Component
{
public:
    SaldenoNameButon (const juce::String& text, std::function<void()> clickCallback);
    ~SaldenoNameButon() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void setTypeface (const juce::Font& newFont) { font = newFont; }
    void setImages (const juce::Drawable* pressedState, const juce::Drawable* normalState);
    void setTextRatios (float widthRatio, float heightRatio);
    void setCharacterWidthFactor (float factor) { characterWidthFactor = factor; }
    void setTextColour (juce::Colour colour) { textColour = colour; }
    // Also the pressed text colour, unless it is 00000000 (the default).
    void setSecondTextColour (juce::Colour colour) { secondTextColour = colour; }
    void setClickOnPress() { clickOnPress = true; }

    // The text's font height at the current size: the height rule or, for a long text, the width rule.
    float getTextFontHeight() const;
    bool isPressed() const noexcept { return pressed; }

private:
    void paintText (juce::Graphics& g);

    bool pressed = false;
    float characterWidthFactor = 0.55f;
    float textWidthRatio = 0.9f;
    float textHeightRatio = 0.9f;
    juce::String text;
    const juce::Drawable* pressedImage = nullptr;
    const juce::Drawable* normalImage = nullptr;
    juce::Font font;
    juce::Colour textColour { 0xffffffff };
    juce::Colour secondTextColour { 0x00000000 };
    std::function<void()> onClick;
    bool clickOnPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoNameButon)
};
