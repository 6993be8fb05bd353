#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"

class MainChorusComponent;

// The square button at the top right of the editor that steps the editor through its three
// sizes, 0.8, 1.0 and 1.3 times the base size. The step lives in the processor's size state, so
// the host saves it and a reopened editor comes back at the same size.
class SaldenoSizeChanger : public juce::Component
{
public:
    static constexpr int stateCount = 3;

    SaldenoSizeChanger (int* sizeState, int baseWidth, int baseHeight, MainChorusComponent* mainPanel);
    ~SaldenoSizeChanger() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The editor's size for a size state: 0 and 1 their own, any other value the largest.
    static juce::Rectangle<int> sizeForState (int state, int baseWidth, int baseHeight);
    juce::Rectangle<int> sizeForState (int state) const { return sizeForState (state, baseWidth, baseHeight); }

    void setImages (const juce::Drawable* normal, const juce::Drawable* pressedImageToUse);
    const juce::Drawable* getNormalImage() const { return normalImage; }
    const juce::Drawable* getPressedImage() const { return pressedImage; }
    bool isPressed() const { return pressed; }

private:
    const juce::Drawable* pressedImage = nullptr;
    const juce::Drawable* normalImage = nullptr;
    bool pressed = false;
    int* sizeState;
    int baseWidth;
    int baseHeight;
    MainChorusComponent* mainPanel;
    juce::SharedResourcePointer<EditorResources> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoSizeChanger)
};
