#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/corner_menu/CornerMenuComponent.h"
#include "editor/widgets/LevelMeter.h"
#include "editor/main_panel/LoudnessComponent.h"
#include "editor/widgets/MainSaldenoSlider.h"
#include "editor/widgets/MidiButton.h"
#include "editor/widgets/NumberPaintComponent.h"
#include "editor/main_panel/PersonKnobsComponent.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/stage/StageComponent.h"
#include "editor/theme/ThemeManager.h"
#include "editor/widgets/DisplayScaleCache.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// The editor's main panel: the themed background and everything but the preset strip and the
// popup menu. It keeps the stage, the knob panels and the corner menu agreed on the focused
// person, and remembers the persons' bypass states while MIDI mode decides them.
class MainChorusComponent : public juce::Component, public ResourceChanger
{
public:
    // The engine's level pairs (left, right), as the processor publishes them.
    using LevelPair = decltype (SaldenoStudioTarnholmAudioProcessor::inputRmsLevels);

    // Where every child goes for a panel of this size.
    struct Layout
    {
        juce::Rectangle<int> personPanels;
        juce::Rectangle<int> inScale, outScale;
        juce::Rectangle<int> stage;
        juce::Rectangle<int> inSlider, outSlider;
        juce::Rectangle<int> inputMeter, outputMeter;
        juce::Rectangle<int> cornerMenu;
        juce::Rectangle<int> dryWet;
        juce::Rectangle<int> midiButton, hightpassButton;
    };

    static Layout layoutFor (int width, int height);

    MainChorusComponent (std::vector<juce::RangedAudioParameter*>* parameters,
                         int* focusId,
                         const LevelPair& inputRmsLevels,
                         const LevelPair& outputRmsLevels,
                         const LevelPair& inputPeakLevels,
                         const LevelPair& outputPeakLevels,
                         bool* savedBypass,
                         ThemeManager* themeManager);
    ~MainChorusComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    // Shows the person's knob panel and marks the person in the corner menu.
    void selectPerson (int personIndex);
    void cornerMenuSelected (int personIndex);
    // The stage swapped two positions of its left-to-right order.
    void swapMenuCells (int i, int j);
    // After the Midi button toggled "Midi": remember the bypass states, or give them back as one
    // edit the host records.
    void midiModeChanged();
    void updatePersonPositions();

    StageComponent& getStage() { return *stage; }
    int getShownPanel() const { return shownPanel; }
    PersonKnobsComponent& getPersonPanel (int personIndex) { return *personPanels[(size_t) personIndex]; }
    CornerMenuComponent& getCornerMenu() { return *cornerMenu; }
    MainSaldenoSlider& getInSlider() { return *inSlider; }
    MainSaldenoSlider& getOutSlider() { return *outSlider; }
    NumberPaintComponent& getInScale() { return *inScale; }
    NumberPaintComponent& getOutScale() { return *outScale; }
    LevelMeter& getInputMeter() { return inputMeter; }
    LevelMeter& getOutputMeter() { return outputMeter; }
    LoudnessComponent& getDryWet() { return *dryWet; }
    MidiButton& getMidiButton() { return *midiButton; }
    MidiButton& getHightpassButton() { return *hightpassButton; }

private:
    void renderBackground (juce::Graphics& g);

    int* focusId;
    bool* savedBypass;
    ThemeManager* themeManager;
    int shownPanel = -1;
    std::vector<std::unique_ptr<PersonKnobsComponent>> personPanels;
    std::unique_ptr<StageComponent> stage;
    std::unique_ptr<MainSaldenoSlider> inSlider, outSlider;
    std::unique_ptr<NumberPaintComponent> inScale, outScale;
    std::unique_ptr<CornerMenuComponent> cornerMenu;
    LevelMeter inputMeter, outputMeter;
    std::unique_ptr<LoudnessComponent> dryWet;
    std::unique_ptr<MidiButton> midiButton, hightpassButton;
    const juce::Drawable* backgroundImage = nullptr;
    std::vector<juce::RangedAudioParameter*>* parameters;
    // The background at the panel's size and the display's scale, once per size and theme.
    DisplayScaleCache backgroundPicture { [this] (juce::Graphics& g) { renderBackground (g); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainChorusComponent)
};
