#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/SaldenoClickableLabelComponent.h"
#include "editor/preset_strip/SaldenoSimpleVerticalSlider.h"

class ThemeManager;

// A captioned horizontal slider of the reverb panel: the caption, the track with its thumb, and
// the value as editable text beside the track. While the thumb is dragged the track and the text
// follow it and the parameter keeps its value until the release.
class SaldenoVerticalSliderComponent : public juce::Component,
                                       public ResourceChanger
{
public:
    SaldenoVerticalSliderComponent (const juce::String& captionText, juce::RangedAudioParameter* parameter,
                                    const juce::String& suffix, ThemeManager* themeManager);
    ~SaldenoVerticalSliderComponent() override;

    void resized() override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void changeResource() override;

    // Called with every dragged value of the thumb.
    void setValueCallback (std::function<void (float)> callback) { valueCallback = std::move (callback); }
    void setValueMultiplier (float multiplier);
    // The travel is limited by a second parameter, and the text shows the value mirrored.
    void setLimitedMode();
    void setLimit (float limit);
    void setLimitParameter (juce::RangedAudioParameter* limitParameter);

    SaldenoSimpleVerticalSlider& getTrack() noexcept { return *track; }
    SaldenoClickableLabelComponent& getValueLabel() noexcept { return *valueLabel; }
    const juce::Label& getCaption() const noexcept { return caption; }

private:
    void updateTextColours();

    std::function<void (float)> valueCallback;
    juce::RangedAudioParameter* parameter;
    std::unique_ptr<SaldenoSimpleVerticalSlider> track;
    std::unique_ptr<SaldenoClickableLabelComponent> valueLabel;
    juce::Colour textColour { 0xff56aefa };
    juce::Colour disabledTextColour { 0xff233e57 };
    juce::Colour thumbColour = textColour;
    juce::Label caption;
    ThemeManager* themeManager;
    juce::SharedResourcePointer<EditorResources> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoVerticalSliderComponent)
};
