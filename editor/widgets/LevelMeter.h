#pragma once

#include <atomic>

#include "editor/widgets/LevelMeterNumperPaintComponent.h"
#include "editor/widgets/MeterBand.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/theme/ThemeManager.h"

// A stereo level meter: two bars (left, right) reading the engine's RMS and peak levels, and the
// decibel scale to their right. It only reads the levels; the engine writes them once per block.
class LevelMeter : public juce::Component, public ResourceChanger
{
public:
    // Each source points to the first of two levels, left then right.
    LevelMeter (const std::atomic<float>* rmsLevels, const std::atomic<float>* peakLevels, ThemeManager* themeManagerToFollow);
    ~LevelMeter() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeResource() override;

    MeterBand& getBand (int channel) { return bands[channel]; }
    LevelMeterNumperPaintComponent& getScale() { return scale; }

private:
    ThemeManager* themeManager = nullptr;
    float meterSpan = -74.0f;
    MeterBand bands[2];
    LevelMeterNumperPaintComponent scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
