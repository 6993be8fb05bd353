#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PopuppWindowComponent;

// A transparent layer over the whole editor, shown with the popup menu or the about panel:
// any click on it closes both.
class FakeWindowComponent : public juce::Component
{
public:
    explicit FakeWindowComponent (PopuppWindowComponent* popup);
    ~FakeWindowComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}

    bool shown = false;

private:
    PopuppWindowComponent* popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FakeWindowComponent)
};
