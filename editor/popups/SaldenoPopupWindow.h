#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/widgets/SaldenoNameButon.h"

// The editor's message box: a background, a warning sign, a message of several lines and one
// button. It lives on its own once shown: a click on the button runs the owner's callback, then
// the popup leaves its parent and deletes itself. An owner destroyed first deletes it.
class SaldenoPopupWindow : public juce::Component
{
public:
    SaldenoPopupWindow (const juce::String& buttonText, const juce::String& messageText, std::function<void()> callback);
    ~SaldenoPopupWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Adds the popup on top of the parent's children, centred, at its own ratios of the parent's size.
    void showCentredIn (juce::Component& parent);

    void setTypeface (const juce::Font& newFont);
    void setBackground (const juce::Drawable* image) { background = image; }
    void setMessageFontRatio (float ratio) { messageFontRatio = ratio; }
    void setMessageTopRatio (float ratio) { messageTopRatio = ratio; }
    void setIconTopRatio (float ratio) { iconTopRatio = ratio; }
    void setTextColour (juce::Colour colour);
    void setButtonSecondTextColour (juce::Colour colour) { button.setSecondTextColour (colour); }
    void setButtonTextRatios (float textWidthRatio, float textHeightRatio) { button.setTextRatios (textWidthRatio, textHeightRatio); }
    void setButtonImages (const juce::Drawable* pressedImage, const juce::Drawable* normalImage);

    SaldenoNameButon& getButton() noexcept { return button; }
    const juce::Drawable* getBackground() const noexcept { return background; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    // The message laid out as paint draws it, and the warning sign's square.
    juce::TextLayout createMessageLayout() const;
    juce::Rectangle<int> getIconBounds() const;

private:
    void paintWarningSign (juce::Graphics& g) const;

    float widthRatio = 0.35f;
    float heightRatio = 0.35f;
    float buttonWidthRatio = 0.25f;
    float buttonHeightRatio = 0.13f;
    float buttonTopRatio = 0.73f;
    float messageFontRatio = 0.07f;
    float messageTopRatio = 0.22f;
    float iconTopRatio = 0.21f;
    float iconSizeRatio = 0.17f;
    const juce::Drawable* background = nullptr;
    juce::Font font;
    juce::String message;
    juce::Colour textColour { 0xffffffff };
    SaldenoNameButon button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoPopupWindow)
};
