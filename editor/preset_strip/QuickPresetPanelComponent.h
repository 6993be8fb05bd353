#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"
#include "editor/preset_strip/QuickPresetComponent.h"
#include "editor/theme/ResourceChanger.h"
#include "presets/PresetFileStore.h"

class ThemeManager;

// The five quick-preset slots under "Favourites" and over "hold to store". It keeps one slot lit,
// the one in the processor's Preset_Activation_Index, so that a reopened editor lights it again.
class QuickPresetPanelComponent : public juce::Component,
                                  public ResourceChanger
{
public:
    static constexpr int slotCount = 5;

    QuickPresetPanelComponent (PresetFileStore* store, int* presetActivationIndex, ThemeManager* themeManager);
    ~QuickPresetPanelComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeResource() override;

    // Lights slot k alone and makes it the activation index; a k no slot has darkens them all
    // and leaves the index alone.
    void highlightSlot (int k);
    // As highlightSlot, but the chosen slot first recalls its favourite, unless it is being held.
    void selectSlot (int k);
    void clearSelection();
    // The store's report of the current file's favourite slot after a dialog made it current;
    // 5 (no favourite) darkens every slot and sets the index to -1.
    void favouriteSlotChanged (int k);
    // The end of a hold on slot k: a favourite that was not written leaves the slots and the
    // index as they were before the hold.
    void slotStored (int k, bool written);

    // Held for the preset strip; no operation here calls it.
    void setDimCallback (std::function<void()> callback) { dimCallback = std::move (callback); }

    QuickPresetComponent& getSlot (int k) { return *slots[(size_t) k]; }
    const juce::Label& getCaptionLabel() const noexcept { return captionLabel; }
    const juce::Label& getHintLabel() const noexcept { return hintLabel; }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager;
    PresetFileStore* store;
    PresetFileStore::CallbackToken favouriteSlotCallback {};
    std::function<void()> dimCallback;
    int* activationIndex;
    juce::Label captionLabel;
    juce::Label hintLabel;
    std::vector<std::unique_ptr<QuickPresetComponent>> slots;
    // The activation index when a held slot first lit itself, until its release.
    std::optional<int> indexBeforeHold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickPresetPanelComponent)
};
