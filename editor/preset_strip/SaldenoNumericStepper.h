#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"
#include "editor/widgets/LoadSaveButtonComponent.h"
#include "editor/theme/ResourceChanger.h"

class ThemeManager;

// A stepped parameter's value shown by name between a previous and a next arrow; the arrows
// stop at the range's ends. Its parent (the reverb panel) is disabled while the value is 0, as
// set whenever the value or the parent changes; the arrows keep working, so the user can step away from 0.
class SaldenoNumericStepper : public juce::Component,
                              public ResourceChanger
{
public:
    // Takes the names; without names the value shows as a number ("X" for 0).
    SaldenoNumericStepper (juce::RangedAudioParameter* parameter, ThemeManager* themeManager,
                           std::unique_ptr<juce::StringArray> names);
    ~SaldenoNumericStepper() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;
    void parentHierarchyChanged() override;

    void stepNext();
    void stepPrevious();

    int getIndex() const noexcept { return index; }
    juce::String getShownText() const;
    LoadSaveButtonComponent& getNextButton() noexcept { return *rightButton; }
    LoadSaveButtonComponent& getPreviousButton() noexcept { return *leftButton; }

private:
    void writeIndex (int newIndex);
    void updatePanelEnablement();

    int index = 0;
    std::unique_ptr<LoadSaveButtonComponent> rightButton;
    std::unique_ptr<LoadSaveButtonComponent> leftButton;
    ThemeManager* themeManager;
    juce::RangedAudioParameter* parameter;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    juce::NormalisableRange<float> range;
    std::unique_ptr<juce::StringArray> names;
    juce::SharedResourcePointer<EditorResources> resources;
    juce::Font font;
    juce::Colour textColour { 0xff22a3e0 };
    const juce::Drawable* backgroundImage = nullptr;
    juce::Component* enabledPanel = nullptr;
    bool panelEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoNumericStepper)
};
