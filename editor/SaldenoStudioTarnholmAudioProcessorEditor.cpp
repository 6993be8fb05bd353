#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"

#include "parameters/ParameterLayout.h"

namespace
{
    constexpr int kSizeButtonSlot = 16;
    constexpr int kSizeButtonPressedSlot = 17;
}

SaldenoStudioTarnholmAudioProcessorEditor::Layout SaldenoStudioTarnholmAudioProcessorEditor::layoutFor (int width, int height)
{
    // Single-precision fractions of the window, truncated. The size button is square; its x uses
    // the side before truncation.
    const auto w = (float) width;
    const auto h = (float) height;
    const auto side = h * 0.034f;

    Layout layout;
    layout.mainChorus = { 0, 0, width, height };
    layout.presetPanel = { 0, 0, width, (int) (h * 0.17f) };
    layout.sizeChanger = { (int) (w - 2.0f * side * 0.75f), (int) (h * 0.03526f), (int) side, (int) side };
    layout.popupWindow = { (int) (w * 0.028f), (int) (h * 0.055f), (int) (w * 0.19f), (int) (h * 0.071f) };
    return layout;
}

SaldenoStudioTarnholmAudioProcessorEditor::SaldenoStudioTarnholmAudioProcessorEditor (SaldenoStudioTarnholmAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    // Everything is rendered through OpenGL from the start.
    openGLContext.attachTo (*this);

    auto* parameters = audioProcessor.getParameterList();
    themeManager = std::make_unique<ThemeManager> (this, (*parameters)[(size_t) ParameterIndex::changeColour]);

    mainChorus = std::make_unique<MainChorusComponent> (parameters,
                                                        audioProcessor.getFocusId(),
                                                        audioProcessor.inputRmsLevels,
                                                        audioProcessor.outputRmsLevels,
                                                        audioProcessor.inputPeakLevels,
                                                        audioProcessor.outputPeakLevels,
                                                        audioProcessor.getSavedBypass(),
                                                        themeManager.get());
    addAndMakeVisible (*mainChorus);

    presetPanel = std::make_unique<PresetPanelComponent> (parameters,
                                                          audioProcessor.getPresetStore(),
                                                          audioProcessor.getPresetActivationIndex(),
                                                          audioProcessor.getIsKeepRatio(),
                                                          audioProcessor.getImpulseResponseLength(),
                                                          &audioProcessor.getNewReverbResponses(),
                                                          themeManager.get());
    addAndMakeVisible (*presetPanel);

    sizeChanger = std::make_unique<SaldenoSizeChanger> (audioProcessor.getSizeState(), baseWidth, baseHeight, mainChorus.get());
    addAndMakeVisible (*sizeChanger);

    // The popup area adds its menu, about panel and click catcher to the editor itself; it lies
    // above the size button and below those three.
    popupWindow = std::make_unique<PopuppWindowComponent> (this, themeManager.get(), JucePlugin_VersionString);
    addChildComponent (*popupWindow, getNumChildComponents() - 3);
    popupWindow->setVisible (true);

    // Every child registered while it was built, so the editor is the last to hear of a theme.
    themeManager->addListener (this);

    sizeFromSizeState();
    themeManager->updateTheme();

    audioProcessor.getSharedFieldsRestoredBroadcaster().addChangeListener (&restoreListener);
}

SaldenoStudioTarnholmAudioProcessorEditor::~SaldenoStudioTarnholmAudioProcessorEditor()
{
    audioProcessor.getSharedFieldsRestoredBroadcaster().removeChangeListener (&restoreListener);

    // The context lets go while every child still exists; the theme manager goes last.
    openGLContext.detach();
    popupWindow.reset();
    sizeChanger.reset();
    presetPanel.reset();
    mainChorus.reset();
}

void SaldenoStudioTarnholmAudioProcessorEditor::paint (juce::Graphics&)
{
    // The opaque main panel covers the whole window.
}

void SaldenoStudioTarnholmAudioProcessorEditor::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    mainChorus->setBounds (layout.mainChorus);
    presetPanel->setBounds (layout.presetPanel);
    sizeChanger->setBounds (layout.sizeChanger);
    popupWindow->setBounds (layout.popupWindow);
}

void SaldenoStudioTarnholmAudioProcessorEditor::changeResource()
{
    auto& images = themeManager->getImages();

    // The knob image is the reverb panel's to own; the old one goes once the knob has the new one.
    presetPanel->getReverbPanel().setKnobImage (std::move (images.createKnobImage()));
    presetPanel->setHeaderImages (images.getUpperHeader(), images.getLowerHeader());
    sizeChanger->setImages (images.getSlot (kSizeButtonSlot), images.getSlot (kSizeButtonPressedSlot));
    presetPanel->getRandomiseButton().setNormalImage (images.getRandomise());
    presetPanel->getRandomiseButton().setPressedImage (images.getRandomisePressed());
}

void SaldenoStudioTarnholmAudioProcessorEditor::sizeFromSizeState()
{
    const auto size = sizeChanger->sizeForState (*audioProcessor.getSizeState());
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());
}

void SaldenoStudioTarnholmAudioProcessorEditor::sharedFieldsRestored()
{
    sizeFromSizeState();
    mainChorus->updatePersonPositions();
    mainChorus->cornerMenuSelected (*audioProcessor.getFocusId());
    presetPanel->getQuickPresetPanel().highlightSlot (*audioProcessor.getPresetActivationIndex());
    presetPanel->getUserPresetPanel().showStoreState();
}
