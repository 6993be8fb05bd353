#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/theme/ThemeManager.h"

// A BYPASS cell of the corner menu: a "B" that toggles one person's "Bypass" on every release
// after a press on it, and is lit while the person is bypassed.
class ByPassMenu : public juce::Component, public ResourceChanger
{
public:
    ByPassMenu (int personIndexToShow, juce::RangedAudioParameter* bypassParameter, ThemeManager* themeManagerToFollow);
    ~ByPassMenu() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    bool isPressed() const { return pressed; }
    int getPersonIndex() const { return personIndex; }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager = nullptr;
    bool pressed = false;
    int personIndex = 0;
    juce::RangedAudioParameter* bypass = nullptr;
    juce::Rectangle<float> cellRectangle;
    juce::Colour onColour { 0xff22a3e0 };
    juce::Colour offColour { 0xff233e57 };
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ByPassMenu)
};
