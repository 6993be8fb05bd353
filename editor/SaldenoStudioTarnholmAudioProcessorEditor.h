#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/main_panel/MainChorusComponent.h"
#include "editor/popups/PopuppWindowComponent.h"
#include "editor/preset_strip/PresetPanelComponent.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/window/SaldenoSizeChanger.h"
#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// The plug-in's editor window. It owns the colour theme, renders its whole component tree
// through OpenGL, lays out its top-level children and gives them their theme images. Size,
// theme and focused person live in the processor, so a reopened editor comes back as it was.
class SaldenoStudioTarnholmAudioProcessorEditor : public juce::AudioProcessorEditor, public ResourceChanger
{
public:
    static constexpr int baseWidth = 1288;
    static constexpr int baseHeight = 719;

    // Where every top-level child goes for a window of this size.
    struct Layout
    {
        juce::Rectangle<int> mainChorus;
        juce::Rectangle<int> presetPanel;
        juce::Rectangle<int> sizeChanger;
        juce::Rectangle<int> popupWindow;
    };

    static Layout layoutFor (int width, int height);

    explicit SaldenoStudioTarnholmAudioProcessorEditor (SaldenoStudioTarnholmAudioProcessor& processor);
    ~SaldenoStudioTarnholmAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    MainChorusComponent& getMainChorus() { return *mainChorus; }
    PresetPanelComponent& getPresetPanel() { return *presetPanel; }
    SaldenoSizeChanger& getSizeChanger() { return *sizeChanger; }
    PopuppWindowComponent& getPopupWindow() { return *popupWindow; }
    ThemeManager& getThemeManager() { return *themeManager; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }

private:
    // A host restored a state while the window is open: size, stage, focus, the lit quick preset
    // and the preset name follow it.
    void sharedFieldsRestored();
    void sizeFromSizeState();

    struct RestoreListener : juce::ChangeListener
    {
        explicit RestoreListener (SaldenoStudioTarnholmAudioProcessorEditor& e) : editor (e) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { editor.sharedFieldsRestored(); }
        SaldenoStudioTarnholmAudioProcessorEditor& editor;
    };

    SaldenoStudioTarnholmAudioProcessor& audioProcessor;
    std::unique_ptr<ThemeManager> themeManager;
    juce::OpenGLContext openGLContext;
    std::unique_ptr<MainChorusComponent> mainChorus;
    std::unique_ptr<PresetPanelComponent> presetPanel;
    std::unique_ptr<SaldenoSizeChanger> sizeChanger;
    std::unique_ptr<PopuppWindowComponent> popupWindow;
    RestoreListener restoreListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoStudioTarnholmAudioProcessorEditor)
};
