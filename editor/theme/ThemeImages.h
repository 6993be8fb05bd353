#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/ThemeImageNames.h"

// The current theme's image set: 41 slots, each decoded from the embedded PNG data of the theme.
// Components keep plain pointers to the slot objects, which a new load deletes, so every load is
// followed by a theme notification.
class ThemeImages
{
public:
    static constexpr int slotCount = ThemeImageNames::slotCount;

    ThemeImages() = default;

    // Stores the index and decodes that theme's set anew; indices outside 0 to 4 load the last set.
    void load (int themeIndex);

    // Decodes a fresh knob image of the current theme into slot 28 and hands the slot out;
    // the caller moves the object out, so every call yields a separate drawable.
    std::unique_ptr<juce::Drawable>& createKnobImage();

    int getThemeIndex() const { return themeIndex; }
    juce::Drawable* getSlot (int slot) const;

    juce::Drawable* getMainBackground() const { return getSlot (0); }
    juce::Drawable* getMeterTrack() const { return getSlot (1); }
    juce::Drawable* getReverbTrack() const { return getSlot (2); }
    juce::Drawable* getReverbThumb() const { return getSlot (3); }
    juce::Drawable* getGainThumb() const { return getSlot (4); }
    juce::Drawable* getLeftArrow() const { return getSlot (5); }
    juce::Drawable* getLeftArrowPressed() const { return getSlot (6); }
    juce::Drawable* getRightArrow() const { return getSlot (7); }
    juce::Drawable* getRightArrowPressed() const { return getSlot (8); }
    juce::Drawable* getNameField() const { return getSlot (9); }
    juce::Drawable* getQuickPresetLit() const { return getSlot (10); }
    juce::Drawable* getQuickPresetUnlit() const { return getSlot (11); }
    juce::Drawable* getTextButton() const { return getSlot (12); }
    juce::Drawable* getTextButtonPressed() const { return getSlot (13); }
    juce::Drawable* getUpperHeader() const { return getSlot (14); }
    juce::Drawable* getLowerHeader() const { return getSlot (15); }
    juce::Drawable* getSizeButton() const { return getSlot (16); }
    juce::Drawable* getSizeButtonPressed() const { return getSlot (17); }
    juce::Drawable* getKnobBlock() const { return getSlot (18); }
    juce::Drawable* getDryWetBackground() const { return getSlot (19); }
    // Slots 20 (the dry/wet knob) and 28 (a knob image) go out by owning pointer, so that their
    // users can take the object.
    std::unique_ptr<juce::Drawable>& getDryWetKnob() { return slots[ThemeImageNames::dryWetKnobSlot]; }
    juce::Drawable* getValueLabel() const { return getSlot (21); }
    juce::Drawable* getBypassOn() const { return getSlot (22); }
    juce::Drawable* getBypassOff() const { return getSlot (23); }
    juce::Drawable* getStageFront() const { return getSlot (24); }
    juce::Drawable* getStageBack() const { return getSlot (25); }
    std::unique_ptr<juce::Drawable>& getKnobImage() { return slots[ThemeImageNames::knobSlot]; }
    juce::Drawable* getMessageBackground() const { return getSlot (29); }
    juce::Drawable* getAboutPicture() const { return getSlot (34); }
    juce::Drawable* getMidiOn() const { return getSlot (35); }
    juce::Drawable* getMidiOff() const { return getSlot (36); }
    juce::Drawable* getHightpassOn() const { return getSlot (37); }
    juce::Drawable* getHightpassOff() const { return getSlot (38); }
    juce::Drawable* getRandomise() const { return getSlot (39); }
    juce::Drawable* getRandomisePressed() const { return getSlot (40); }

    // The embedded resource name of a slot's image for a theme ("blue_main_background_png"),
    // empty for slots that no theme load fills.
    static juce::String resourceNameFor (int theme, int slot);

private:
    void loadTheme0();
    void loadTheme1();
    void loadTheme2();
    void loadTheme3();
    void loadTheme4();
    void loadTheme5();
    void loadSet (int theme);

    int themeIndex = 0;
    std::array<std::unique_ptr<juce::Drawable>, slotCount> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeImages)
};
