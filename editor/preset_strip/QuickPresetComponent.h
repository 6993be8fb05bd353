#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class PresetFileStore;

// One quick-preset slot. A short click recalls its favourite; a press held for 43 ticks of a
// 30 ms timer blinks the slot, slowly then fast, and the release then stores the current settings
// into the favourite. A release in between does nothing but darken the slot.
class QuickPresetComponent : public juce::Component,
                             private juce::Timer
{
public:
    static constexpr int tickMilliseconds = 30;
    // Holding this many ticks turns the release into a store.
    static constexpr int storeTicks = 43;
    // A release after at most this many ticks is a click.
    static constexpr int clickTicks = 5;

    QuickPresetComponent (int slotIndex, std::function<void (int)> onSelect, PresetFileStore* store);
    ~QuickPresetComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void setLitImage (const juce::Drawable* image) { litImage = image; }
    void setUnlitImage (const juce::Drawable* image) { unlitImage = image; }
    void setLit (bool shouldBeLit) { lit = shouldBeLit; }

    bool isLit() const noexcept { return lit; }
    int getIndex() const noexcept { return index; }
    bool isHolding() const noexcept { return isTimerRunning(); }

    // One tick of the hold timer; the timer calls it every 30 ms while the slot is held.
    void timerCallback() override;

    // Called by the release that stores, with whether the favourite's file was written.
    std::function<void (int slotIndex, bool written)> onStored;

private:
    void setLitAndRepaint (bool shouldBeLit);

    const juce::Drawable* litImage = nullptr;
    const juce::Drawable* unlitImage = nullptr;
    std::function<void (int)> onSelect;
    int slowLitCount = 0;
    int slowDarkCount = 0;
    int fastDarkCount = 0;
    int fastLitCount = 0;
    int stepTicks = 0;
    int holdTicks = 0;
    bool stored = false;
    bool lit = false;
    int index;
    PresetFileStore* store;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickPresetComponent)
};
