#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/ThemeImageNames.h"

// The editor's theme-independent fonts and 29 shared drawables, decoded from embedded data. Hold it
// through a juce::SharedResourcePointer: the first pointer decodes, the last one deletes, so nothing
// here depends on static initialisation order or lives past the editors and JUCE's shutdown.
class EditorResources
{
public:
    static constexpr int sharedDrawableCount = ThemeImageNames::sharedDrawableCount;

    EditorResources();

    // Numbers: value labels, pitch cells, person numbers, the scales. Copy it and set the height.
    juce::Font droidSansBoldFont;
    // Words: captions, buttons, menus, panel labels.
    juce::Font montserratSemiBoldFont;

    // Shared drawable 0 to 28; read-only starting images and size references.
    const juce::Drawable* getSharedDrawable (int entry) const;

    static juce::String sharedDrawableResourceName (int entry);

    // The knob pictures a knob turns until the first theme notification gives it the theme's own:
    // each call decodes a new drawable (130 x 130 and 51 x 51) that the caller owns.
    static std::unique_ptr<juce::Drawable> createStartingKnobImage();
    static std::unique_ptr<juce::Drawable> createStartingDryWetKnobImage();

    // The colour theme button's hue ring: a new drawable the caller owns.
    static std::unique_ptr<juce::Drawable> createHueRingImage();

private:
    std::array<std::unique_ptr<juce::Drawable>, sharedDrawableCount> sharedDrawables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorResources)
};
