#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/preset_strip/ConvReverbPanel.h"
#include "editor/widgets/LoadSaveButtonComponent.h"
#include "editor/preset_strip/QuickPresetPanelComponent.h"
#include "editor/preset_strip/UserPresetPanelComponent.h"

class PresetFileStore;
class ThemeManager;

// The strip across the top of the editor: the header images at its left end, the reverb panel,
// the quick presets, the user preset panel, and two small actions of its own, stepping the colour
// theme and randomising the seven persons.
class PresetPanelComponent : public juce::Component
{
public:
    PresetPanelComponent (std::vector<juce::RangedAudioParameter*>* parameterList, PresetFileStore* store,
                          int* presetActivationIndex, bool* isKeepRatio, const std::atomic<float>* impulseResponseSeconds,
                          juce::ChangeBroadcaster* newReverbResponses, ThemeManager* themeManager);
    ~PresetPanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The theme's header images; the editor sets them on every theme change.
    void setHeaderImages (const juce::Drawable* upper, const juce::Drawable* lower);
    const juce::Drawable* getUpperHeaderImage() const noexcept { return upperHeaderImage; }
    const juce::Drawable* getLowerHeaderImage() const noexcept { return lowerHeaderImage; }

    // One theme forward, from the last back to the first, in one gesture.
    void stepColourTheme();
    // New random settings for every person's voice, level within 3 dB, never all seven bypassed;
    // the host records them as one edit.
    void randomiseParameters();

    LoadSaveButtonComponent& getRandomiseButton() noexcept { return *randomiseButton; }
    LoadSaveButtonComponent& getColourButton() noexcept { return *colourButton; }
    ConvReverbPanel& getReverbPanel() noexcept { return *reverbPanel; }
    QuickPresetPanelComponent& getQuickPresetPanel() noexcept { return *quickPresetPanel; }
    UserPresetPanelComponent& getUserPresetPanel() noexcept { return *userPresetPanel; }

private:
    const juce::Drawable* upperHeaderImage = nullptr;
    const juce::Drawable* lowerHeaderImage = nullptr;
    std::unique_ptr<ConvReverbPanel> reverbPanel;
    std::unique_ptr<LoadSaveButtonComponent> randomiseButton;
    std::unique_ptr<QuickPresetPanelComponent> quickPresetPanel;
    std::unique_ptr<UserPresetPanelComponent> userPresetPanel;
    std::unique_ptr<LoadSaveButtonComponent> colourButton;
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::RangedAudioParameter* colourParameter = nullptr;
    std::unique_ptr<juce::Drawable> colourImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanelComponent)
};
