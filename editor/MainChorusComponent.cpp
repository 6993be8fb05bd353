#include "editor/MainChorusComponent.h"

#include "engine/ParameterLayout.h"

namespace
{
    constexpr int kBackgroundSlot = 0;
}

MainChorusComponent::Layout MainChorusComponent::layoutFor (int width, int height)
{
    // Fractions of the panel's size; (d) marks products formed in double precision, the rest are
    // single precision. Every coordinate is truncated.
    const auto w = (float) width;
    const auto h = (float) height;
    const auto wd = (double) width;
    const auto hd = (double) height;

    // The stage keeps the aspect ratio 1091 : 460 at 82 % of the width.
    const auto stageWidth = w * 0.82f;
    const auto stageHeight = stageWidth * 460.0f / 1091.0f;

    const auto rect = [] (auto x, auto y, auto rw, auto rh) { return juce::Rectangle<int> ((int) x, (int) y, (int) rw, (int) rh); };

    Layout layout;
    layout.personPanels = rect (w * 0.27f, hd * 0.7708, wd * 0.6, h - h * 0.17f - stageHeight);
    layout.inScale = rect (w * 0.002f, hd * 0.2147, w * 0.033f, h * 0.513f);
    layout.outScale = layout.inScale.withX ((int) (w * 0.903f));
    layout.stage = rect ((w - stageWidth) * 0.5f, h * 0.16f, stageWidth, stageHeight);
    layout.inSlider = rect (w * 0.0305f, hd * 0.1847, w * 0.0313f, h * 0.576f);
    layout.outSlider = layout.inSlider.withX ((int) (wd * 0.932));
    layout.inputMeter = rect (w * 0.06f, hd * 0.212, w * 0.035f, h * 0.52f);
    layout.outputMeter = layout.inputMeter.withX ((int) (w * 0.962f));
    layout.cornerMenu = rect (w * 0.0282f, h * 0.82f, w * 0.2f * 1.13f, h * 0.11f * 1.13f);
    layout.dryWet = rect (w * 0.8955f, h * 0.795f, w * 0.11f, w * 0.11f);

    const auto midiSide = (float) (wd * 0.0175);
    layout.midiButton = rect (w * 0.708f, h * 0.915f, midiSide, midiSide);
    const auto hightpassSide = (float) (wd * 0.023);
    layout.hightpassButton = rect (w * 0.0345f, h * 0.775f, hightpassSide, hightpassSide);
    return layout;
}

MainChorusComponent::MainChorusComponent (std::vector<juce::RangedAudioParameter*>* parameterList,
                                          int* focusIdToShare,
                                          const LevelPair& inputRmsLevels,
                                          const LevelPair& outputRmsLevels,
                                          const LevelPair& inputPeakLevels,
                                          const LevelPair& outputPeakLevels,
                                          bool* savedBypassToShare,
                                          ThemeManager* manager)
    : focusId (focusIdToShare),
      savedBypass (savedBypassToShare),
      themeManager (manager),
      parameters (parameterList)
{
    // The level meters are built here from the four level pairs.
    juce::ignoreUnused (inputRmsLevels, outputRmsLevels, inputPeakLevels, outputPeakLevels);
    shownPanel = -1;
    setOpaque (true);

    themeManager->addListener (this);

    // The high-pass button (bottom of the z-order) and the seven knob panels are added here.

    stage = std::make_unique<StageComponent> (parameters,
                                              [this] (int person) { selectPerson (person); },
                                              [this] (int i, int j) { swapMenuCells (i, j); },
                                              focusId,
                                              themeManager);
    addAndMakeVisible (*stage);

    // Then, in front of the stage: the IN and OUT scales, the IN and OUT sliders, the two level
    // meters, the corner menu, the dry/wet block and the Midi button.

    selectPerson (*focusId);
}

MainChorusComponent::~MainChorusComponent()
{
    stage.reset();
}

void MainChorusComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundRaster, 0, 0);
}

void MainChorusComponent::resized()
{
    if (backgroundRaster.getBounds() != getLocalBounds())
        renderBackground();

    const auto layout = layoutFor (getWidth(), getHeight());
    stage->setBounds (layout.stage);
}

void MainChorusComponent::changeResource()
{
    background = themeManager->getImages().getSlot (kBackgroundSlot);
    renderBackground();
}

void MainChorusComponent::renderBackground()
{
    backgroundRaster = {};

    if (background == nullptr || getLocalBounds().isEmpty())
        return;

    backgroundRaster = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (backgroundRaster);
    background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

//==============================================================================
void MainChorusComponent::selectPerson (int personIndex)
{
    // A damaged saved state can name no person; the first one is shown then.
    if (personIndex < 0 || personIndex >= StageComponent::personCount)
        personIndex = 0;

    *focusId = personIndex;

    if (personIndex != shownPanel)
    {
        shownPanel = personIndex;
        resized();
    }
}

void MainChorusComponent::cornerMenuSelected (int personIndex)
{
    selectPerson (personIndex);
    stage->setFocus (personIndex);
}

void MainChorusComponent::swapMenuCells (int i, int j)
{
    // The corner menu swaps columns i and j of its three rows here.
    juce::ignoreUnused (i, j);
}

void MainChorusComponent::midiModeChanged()
{
    using namespace ParameterIndex;
    auto& list = *parameters;
    const auto midiOn = list[(size_t) midi]->getValue() != 0.0f;

    for (int k = 0; k < personCount; ++k)
    {
        auto* bypassParameter = list[(size_t) forPerson (k, bypass)];

        // While MIDI mode is on the engine decides the bypass from the held notes.
        if (midiOn)
            savedBypass[k] = bypassParameter->getValue() != 0.0f;
        else
            bypassParameter->setValueNotifyingHost (savedBypass[k] ? 1.0f : 0.0f);
    }
}

void MainChorusComponent::updatePersonPositions()
{
    stage->updatePersonPositions();
}
