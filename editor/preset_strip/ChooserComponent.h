#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"

// The drop-down of the user preset panel's folder button: two rows naming the two category
// folders that are not the browsed one. A click swaps the clicked row's name with the current
// one, reports the pick and hides the chooser; leaving it hides it too.
class ChooserComponent : public juce::Component
{
public:
    explicit ChooserComponent (std::function<void()> onPick);
    ~ChooserComponent() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The rows for a current folder name: "Short" unless it is "Short" (then "Long") over "Mid"
    // unless it is "Mid" (then "Long").
    void showRowsFor (const juce::String& current);

    void clearHoverRectangle() { hoverRectangle = {}; }

    juce::String currentName;
    juce::String upperRowText;
    juce::String lowerRowText;
    juce::Colour hoverColour { 0x4cff0000 };
    juce::Colour lineColour { 0xff22a3e0 };
    juce::Colour backgroundColour { 0x00000000 };

    juce::Rectangle<int> getHoverRectangle() const noexcept { return hoverRectangle; }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    std::function<void()> onPick;
    juce::Rectangle<int> hoverRectangle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChooserComponent)
};
