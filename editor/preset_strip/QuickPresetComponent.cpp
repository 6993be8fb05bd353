/*
 * A quick preset slot that reacts to how long it is held. A press lights it and starts a tick
 * timer that drives a slow blink followed by a fast blink. A release within clickTicks selects the
 * slot. A release after clickTicks but before storeTicks only turns the slot dark. Once storeTicks
 * is reached, every tick calls onSelect, and the release then saves the favourite and reports the
 * result through onStored. paint shows the lit or unlit image.
 */
#include "editor/preset_strip/QuickPresetComponent.h"

#include "presets/PresetFileStore.h"

namespace
{
    // The slow blink: four lit phases of 5 ticks, with dark phases of 7 between them.
    constexpr int slowPhases = 4;
    constexpr int slowLitTicks = 5;
    constexpr int slowDarkTicks = 7;
    // Then the fast blink: up to four dark phases of 2 ticks and three lit phases of 1 tick.
    constexpr int fastDarkPhases = 4;
    constexpr int fastLitPhases = 3;
    constexpr int fastLitTicks = 1;
    constexpr int fastDarkTicks = 2;
}

QuickPresetComponent::QuickPresetComponent (int slotIndex, std::function<void (int)> selectCallback, PresetFileStore* presetStore)
    : onSelect (std::move (selectCallback)), index (slotIndex), store (presetStore)
{
}

QuickPresetComponent::~QuickPresetComponent()
{
    stopTimer();
}

void QuickPresetComponent::setLitAndRepaint (bool shouldBeLit)
{
    lit = shouldBeLit;
    repaint();
}

void QuickPresetComponent::mouseDown (const juce::MouseEvent&)
{
    setLitAndRepaint (true);
    slowLitCount = 1;
    slowDarkCount = 0;
    fastDarkCount = 0;
    fastLitCount = 0;
    stepTicks = 0;
    holdTicks = 0;
    stored = false;
    // The press resets every counter, so a new press always starts the sequence from the first lit
    // phase.
    startTimer (tickMilliseconds);
}

void QuickPresetComponent::timerCallback()
{
    ++stepTicks;
    ++holdTicks;

    bool blinkingSlowly = slowLitCount < slowPhases;

    if (blinkingSlowly)
    {
        // The slow blink is lit while the two counts differ, and dark while they are equal.
        if (slowLitCount != slowDarkCount)
        {
            if (stepTicks == slowLitTicks)
            {
                setLitAndRepaint (false);
                ++slowDarkCount;
                stepTicks = 0;
            }
        }
        else if (stepTicks == slowDarkTicks)
        {
            setLitAndRepaint (true);
            ++slowLitCount;
            stepTicks = 0;
        }

        // The check is made again so that the tick which completes the slow blink also runs the
        // fast branch. The fourth lit phase began with stepTicks at 0, so it ends after 2 ticks
        // rather than 5.
        blinkingSlowly = slowLitCount < slowPhases;
    }

    if (! blinkingSlowly)
    {
        // Traced from the last slow phase: 2 ticks lit, then dark 1 tick, lit 2, dark 1, lit 2,
        // dark 1, then lit. At that point fastLitCount is 3, neither branch applies, and the slot
        // stays lit.
        if (fastLitCount != fastDarkCount && fastDarkCount < fastDarkPhases)
        {
            if (stepTicks == fastLitTicks)
            {
                setLitAndRepaint (true);
                ++fastLitCount;
                stepTicks = 0;
            }
        }
        else if (fastLitCount == fastDarkCount && fastLitCount < fastLitPhases && stepTicks == fastDarkTicks)
        {
            setLitAndRepaint (false);
            ++fastDarkCount;
            stepTicks = 0;
        }
    }

    if (holdTicks >= storeTicks)
    {
        stored = true;
        // lit is set here without a repaint, and onSelect runs again on every tick until mouseUp
        // stops the timer.
        lit = true;

        if (onSelect != nullptr)
            onSelect (index);
    }
}

void QuickPresetComponent::mouseUp (const juce::MouseEvent&)
{
    stopTimer();

    if (stored)
    {
        // The store is asked for the favourite numbered index + 1, and its return value is handed
        // to onStored.
        const auto written = store->saveFavourite (index + 1);

        if (onStored != nullptr)
            onStored (index, written);

        return;
    }

    if (holdTicks <= clickTicks)
    {
        if (onSelect != nullptr)
            onSelect (index);
    }
    else
    {
        setLitAndRepaint (false);
    }
}

void QuickPresetComponent::paint (juce::Graphics& g)
{
    const auto* image = lit ? litImage : unlitImage;

    // With no image set for the current state, nothing is drawn.
    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}
