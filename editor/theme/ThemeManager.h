#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/ResourceChanger.h"
#include "editor/theme/ThemeColours.h"
#include "editor/theme/ThemeImages.h"

// The editor's colour theme: follows the "Change Colour" parameter, holds the current palette and
// image set, and tells every themed component about a change, in the order they registered (the
// editor registers last, after all its children). Everything here runs on the message thread.
class ThemeManager
{
public:
    ThemeManager (juce::Component* editorToRepaint, juce::RangedAudioParameter* themeParameterToFollow);
    ~ThemeManager();

    // Fills the palette and decodes the image set of the current theme index.
    void applyTheme();

    // Registration is for life: listeners are components of the same editor and die before it.
    void addListener (ResourceChanger* listener);

    void updateTheme();
    void updateThemeAndRepaint();

    // The attachment's callback, with the parameter's value in its own range (0 to 5).
    void themeParameterChanged (float newValue);

    ThemeColours& getColours() { return colours; }
    ThemeImages& getImages() { return images; }
    int getThemeIndex() const { return themeIndex; }

private:
    void notifyListeners();

    ThemeColours colours;
    ThemeImages images;
    std::vector<ResourceChanger*> listeners;
    juce::Component* editor = nullptr;
    juce::RangedAudioParameter* themeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    int themeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeManager)
};
