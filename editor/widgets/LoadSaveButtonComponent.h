#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"

// The editor's image button: a normal and a pressed image with a text label on top. The label is
// either active or inactive (two text colours), optionally takes a hover colour, and can carry a
// suffix after every text. The images belong to whoever set them; the button never deletes them.
class LoadSaveButtonComponent : public juce::Component
{
public:
    // onClick runs on every release, also one outside the button; it must not be empty.
    LoadSaveButtonComponent (const juce::String& text, std::function<void()> onClick);
    ~LoadSaveButtonComponent() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setNormalImage (const juce::Drawable* image) { normalImage = image; }
    void setPressedImage (const juce::Drawable* image) { pressedImage = image; }

    void setText (const juce::String& text);
    // Appended from now on, starting with the text the label already shows.
    void setSuffix (const juce::String& newSuffix);
    // Colours the label while the mouse is over the button; stays on once set.
    void setHoverColour (juce::Colour colour);
    // The label's left inset as a fraction of the button's width.
    void setTextInset (float inset);
    void setTextJustification (juce::Justification justification);
    // Called when the mouse leaves over the top, left or right edge (not the bottom).
    void setOnMouseExit (std::function<void()> callback) { onMouseExit = std::move (callback); }

    void showActive();
    void showInactive();
    void updateTextColour();

    bool isActive() const noexcept { return active; }
    bool isPressed() const noexcept { return pressed; }
    const juce::Label& getLabel() const noexcept { return label; }

    // Owners write these directly, then call updateTextColour.
    juce::Colour activeTextColour { 0xff477998 };
    juce::Colour inactiveTextColour { 0xff162638 };
    float fontHeightRatio = 0.5f;

private:
    void setLabelColour (juce::Colour colour);

    juce::SharedResourcePointer<EditorResources> resources;
    juce::Colour hoverColour;
    bool suffixEnabled = false;
    bool hoverEnabled = false;
    juce::String suffix;
    float textInset = 0.0f;
    std::function<void()> onClick;
    std::function<void()> onMouseExit;
    bool active = false;
    bool pressed = false;
    const juce::Drawable* normalImage = nullptr;
    const juce::Drawable* pressedImage = nullptr;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadSaveButtonComponent)
};
