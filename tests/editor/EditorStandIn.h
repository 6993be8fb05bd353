#pragma once

#include "editor/popups/PopuppWindowComponent.h"
#include "editor/preset_strip/PresetPanelComponent.h"
#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"
#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// Stands in for the editor window around the preset strip and the popup area: it owns the theme
// manager, lays both out as the editor does, puts the popup area below the three layers it adds,
// and on every theme change hands the strip its knob, header and randomise images.
class EditorStandIn : public juce::Component,
                      public ResourceChanger
{
public:
    EditorStandIn (SaldenoStudioTarnholmAudioProcessor& processor, int width = 1288, int height = 719)
    {
        themes = std::make_unique<ThemeManager> (this, processor.getParameterList()->at (ParameterIndex::changeColour));

        strip = std::make_unique<PresetPanelComponent> (processor.getParameterList(), processor.getPresetStore(),
                                                        processor.getPresetActivationIndex(), processor.getIsKeepRatio(),
                                                        processor.getImpulseResponseLength(), &processor.getNewReverbResponses(),
                                                        themes.get());
        addAndMakeVisible (*strip);

        popup = std::make_unique<PopuppWindowComponent> (this, themes.get(), "1.0.1");
        addChildComponent (*popup, getNumChildComponents() - 3);
        popup->setVisible (true);

        themes->addListener (this);
        setSize (width, height);
        themes->updateTheme();
    }

    ~EditorStandIn() override
    {
        popup.reset();
        strip.reset();
        themes.reset();
    }

    void resized() override
    {
        const auto layout = SaldenoStudioTarnholmAudioProcessorEditor::layoutFor (getWidth(), getHeight());
        strip->setBounds (layout.presetPanel);
        popup->setBounds (layout.popupWindow);
    }

    void changeResource() override
    {
        auto& images = themes->getImages();
        strip->getReverbPanel().setKnobImage (std::move (images.createKnobImage()));
        strip->setHeaderImages (images.getUpperHeader(), images.getLowerHeader());
        strip->getRandomiseButton().setNormalImage (images.getRandomise());
        strip->getRandomiseButton().setPressedImage (images.getRandomisePressed());
    }

    std::unique_ptr<ThemeManager> themes;
    std::unique_ptr<PresetPanelComponent> strip;
    std::unique_ptr<PopuppWindowComponent> popup;
};
