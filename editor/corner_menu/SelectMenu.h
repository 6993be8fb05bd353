#pragma once

#include <functional>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/theme/ThemeManager.h"

// A SELECT cell of the corner menu: shows a person's number and, on release, asks the main panel
// to focus that person. It is lit while its person is the focused one.
class SelectMenu : public juce::Component, public ResourceChanger
{
public:
    SelectMenu (int personIndexToShow, std::function<void (int)> onSelect, ThemeManager* themeManagerToFollow);
    ~SelectMenu() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
    bool isSelected() const { return selected; }
    bool isPressed() const { return pressed; }
    int getPersonIndex() const { return personIndex; }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    std::function<void (int)> selectCallback;
    ThemeManager* themeManager = nullptr;
    bool selected = false;
    bool pressed = false;
    int personIndex = 0;
    juce::Rectangle<float> cellRectangle;
    juce::Colour onColour { 0xff22a3e0 };
    juce::Colour offColour { 0xff233e57 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectMenu)
};
