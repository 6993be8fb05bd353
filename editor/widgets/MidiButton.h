#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// An image-only toggle on a switch parameter ("Midi", "Hightpass"): flips it between 0 and 1 on
// every release, wherever it happens, then tells its owner through the click callback.
class MidiButton : public juce::Component
{
public:
    explicit MidiButton (juce::RangedAudioParameter* switchParameter);
    ~MidiButton() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    // Called after each toggle, once the parameter holds the new value.
    void setClickCallback (std::function<void()> callback);
    bool isOn() const;

    // The owner sets these at every theme change.
    void setImages (const juce::Drawable* onImageToUse, const juce::Drawable* offImageToUse);

private:
    const juce::Drawable* offImage = nullptr;
    const juce::Drawable* onImage = nullptr;
    std::function<void()> clickCallback;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiButton)
};
