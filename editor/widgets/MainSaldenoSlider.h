#pragma once

#include <memory>

#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/ResponsiveFontLabel.h"
#include "editor/widgets/SaldenoSlider.h"
#include "editor/theme/ThemeManager.h"

// A vertical gain control ("IN", "OUT"): its title on top, the track with its thumb, and a text
// at the bottom ("-INF") that lights while the value sits at the bottom of the track.
class MainSaldenoSlider : public juce::Component, public ResourceChanger
{
public:
    MainSaldenoSlider (juce::String title, juce::String valueText, juce::RangedAudioParameter* parameter,
                       ThemeManager* themeManagerToFollow);
    ~MainSaldenoSlider() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeResource() override;

    // The value a double click on the thumb sets.
    void setDefaultValue (float normalisedValue);

    SaldenoSlider& getSlider() { return *slider; }
    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Label& getValueLabel() { return valueLabel; }

private:
    ThemeManager* themeManager = nullptr;
    ResponsiveFontLabel titleLabel;
    ResponsiveFontLabel valueLabel;
    std::unique_ptr<SaldenoSlider> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainSaldenoSlider)
};
