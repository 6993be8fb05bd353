/*
 * Lays out and wires together the main panel: the stage, one knob panel per person, the gain
 * sliders, scales and meters, the corner menu, the dry/wet block and two toggle buttons. Focus
 * changes go through selectPerson, reached from the stage's callback, from the corner menu through
 * cornerMenuSelected, and once from the constructor with the saved focus. selectPerson writes the
 * shared focus id, shows that person's panel and lights the matching SELECT cell. The stage's swap
 * callback reorders the corner menu's columns. midiModeChanged records each person's bypass in the
 * shared savedBypass array when MIDI mode goes on and writes it back when it goes off.
 */
#include "editor/main_panel/MainChorusComponent.h"

#include "parameters/OneGestureWrite.h"
#include "engine/SharedFieldsHandOver.h"
#include "parameters/PersonParameters.h"

namespace
{
    constexpr int kBackgroundSlot = 0;
    constexpr int kMidiOnSlot = 35, kMidiOffSlot = 36, kHightpassOnSlot = 37, kHightpassOffSlot = 38;
    // What a double click on either gain thumb sets (not quite 1/6, which would be 0 dB).
    constexpr float kGainDefault = 0.1649f;
}

// Computes every child's bounds from the panel size alone, so resized keeps no state. For a 1000 x
// 600 panel the stage is 820 wide and 820 * 460 / 1091 ≈ 345.7 tall, placed at (90, 96). The
// person panels sit at (270, 462), 600 wide and 600 - 102 - 345.7 ≈ 152 tall.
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
    // The output scale has the input scale's size, moved to 90.3 % of the width.
    layout.outScale = layout.inScale.withX ((int) (w * 0.903f));
    layout.stage = rect ((w - stageWidth) * 0.5f, h * 0.16f, stageWidth, stageHeight);
    layout.inSlider = rect (w * 0.0305f, hd * 0.1847, w * 0.0313f, h * 0.576f);
    layout.outSlider = layout.inSlider.withX ((int) (wd * 0.932));
    layout.inputMeter = rect (w * 0.06f, hd * 0.212, w * 0.035f, h * 0.52f);
    layout.outputMeter = layout.inputMeter.withX ((int) (w * 0.962f));
    layout.cornerMenu = rect (w * 0.0282f, h * 0.82f, w * 0.2f * 1.13f, h * 0.11f * 1.13f);
    // The dry/wet block is square and sized by the width alone.
    layout.dryWet = rect (w * 0.8955f, h * 0.795f, w * 0.11f, w * 0.11f);

    const auto midiSide = (float) (wd * 0.0175);
    // The buttons are square and sized by the width: 17 pixels for the MIDI button at a width of
    // 1000.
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
      inputMeter (inputRmsLevels, inputPeakLevels, manager),
      outputMeter (outputRmsLevels, outputPeakLevels, manager),
      parameters (parameterList)
{
    using namespace ParameterIndex;
    auto& list = *parameters;

    // No panel is shown yet, so the constructor's final selectPerson always makes one visible.
    shownPanel = -1;
    // Being opaque, this component is not expected to let anything behind it show through.
    setOpaque (true);

    themeManager->addListener (this);

    hightpassButton = std::make_unique<MidiButton> (list[(size_t) hightpass]);
    addAndMakeVisible (*hightpassButton);

    // Only the focused person's panel is shown.
    for (int k = 0; k < personCount; ++k)
    {
        personPanels.push_back (std::make_unique<PersonKnobsComponent> (PersonParameters::of (list, k), themeManager));
        addChildComponent (*personPanels.back());
    }

    // The stage is built before the corner menu, so its callbacks may run while cornerMenu is
    // still null; selectPerson and swapMenuCells check for that.
    stage = std::make_unique<StageComponent> (parameters,
                                              [this] (int person) { selectPerson (person); },
                                              [this] (int i, int j) { swapMenuCells (i, j); },
                                              focusId,
                                              themeManager);
    addAndMakeVisible (*stage);

    inScale = std::make_unique<NumberPaintComponent> (list[(size_t) inputGain], themeManager);
    addAndMakeVisible (*inScale);
    outScale = std::make_unique<NumberPaintComponent> (list[(size_t) outputGain], themeManager);
    addAndMakeVisible (*outScale);
    inSlider = std::make_unique<MainSaldenoSlider> ("IN", "-INF", list[(size_t) inputGain], themeManager);
    inSlider->setDefaultValue (kGainDefault);
    addAndMakeVisible (*inSlider);
    outSlider = std::make_unique<MainSaldenoSlider> ("OUT", "-INF", list[(size_t) outputGain], themeManager);
    outSlider->setDefaultValue (kGainDefault);
    addAndMakeVisible (*outSlider);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    cornerMenu = std::make_unique<CornerMenuComponent> ([this] (int person) { cornerMenuSelected (person); }, parameters, themeManager);
    addAndMakeVisible (*cornerMenu);

    dryWet = std::make_unique<LoudnessComponent> (list[(size_t) ParameterIndex::dryWet], list[(size_t) dryWetBypass], themeManager);
    addAndMakeVisible (*dryWet);

    midiButton = std::make_unique<MidiButton> (list[(size_t) midi]);
    midiButton->setClickCallback ([this] { midiModeChanged(); });
    addAndMakeVisible (*midiButton);

    // Shows the saved focus, clamped to a valid person, and lights its cell.
    selectPerson (*focusId);
}

MainChorusComponent::~MainChorusComponent()
{
    // The owned children are released explicitly in this order, the stage last, before the member
    // meters go with the object.
    personPanels.clear();
    hightpassButton.reset();
    midiButton.reset();
    dryWet.reset();
    cornerMenu.reset();
    outScale.reset();
    inScale.reset();
    outSlider.reset();
    inSlider.reset();
    stage.reset();
}

void MainChorusComponent::paint (juce::Graphics& g)
{
    backgroundPicture.draw (g, getLocalBounds());
}

void MainChorusComponent::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    for (auto& panel : personPanels)
        panel->setBounds (layout.personPanels);
    inScale->setBounds (layout.inScale);
    outScale->setBounds (layout.outScale);
    stage->setBounds (layout.stage);
    inSlider->setBounds (layout.inSlider);
    outSlider->setBounds (layout.outSlider);
    inputMeter.setBounds (layout.inputMeter);
    outputMeter.setBounds (layout.outputMeter);
    cornerMenu->setBounds (layout.cornerMenu);
    dryWet->setBounds (layout.dryWet);
    midiButton->setBounds (layout.midiButton);
    hightpassButton->setBounds (layout.hightpassButton);
}

void MainChorusComponent::changeResource()
{
    const auto& images = themeManager->getImages();
    backgroundImage = images.getSlot (kBackgroundSlot);
    midiButton->setImages (images.getSlot (kMidiOnSlot), images.getSlot (kMidiOffSlot));
    hightpassButton->setImages (images.getSlot (kHightpassOnSlot), images.getSlot (kHightpassOffSlot));
    // Invalidated only once the new background image is in place.
    backgroundPicture.invalidate();
}

void MainChorusComponent::renderBackground (juce::Graphics& g)
{
    // fillDestination keeps the image's proportions and crops whatever overflows the panel; with
    // no image nothing is drawn.
    if (backgroundImage != nullptr)
        backgroundImage->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

//==============================================================================
void MainChorusComponent::selectPerson (int personIndex)
{
    // A damaged saved state can name no person; the first one is shown then.
    if (personIndex < 0 || personIndex >= StageComponent::personCount)
        personIndex = 0;

    *focusId = personIndex;
    // Runs after every focus write, even when the person chosen is already the focused one.
    SharedFieldsHandOver::fieldsChanged();

    // Choosing the person already shown skips the panel swap but still relights the corner menu.
    if (personIndex != shownPanel)
    {
        if (shownPanel >= 0)
            personPanels[(size_t) shownPanel]->setVisible (false);

        personPanels[(size_t) personIndex]->setVisible (true);
        shownPanel = personIndex;
        // Lays all children out again so the newly shown panel gets its bounds.
        resized();
    }

    // The stage can report a choice before the corner menu exists, while the panel is built.
    if (cornerMenu != nullptr)
        cornerMenu->highlightSelectCell (personIndex);
}

void MainChorusComponent::cornerMenuSelected (int personIndex)
{
    selectPerson (personIndex);
    // The stage is told of the choice only after the panel and highlight have been updated.
    stage->setFocus (personIndex);
}

void MainChorusComponent::swapMenuCells (int i, int j)
{
    if (cornerMenu != nullptr)
        cornerMenu->swapCells (i, j);
}

void MainChorusComponent::midiModeChanged()
{
    using namespace ParameterIndex;
    auto& list = *parameters;
    // Any non-zero value of the midi parameter means MIDI mode is on.
    const auto midiOn = list[(size_t) midi]->getValue() != 0.0f;
    GestureWrites restored;

    // savedBypass needs one entry per person. Switching on records each bypass: a bypassed person
    // 2 gives savedBypass[2] = true, and switching off writes 1.0 back to that person's bypass.
    for (int k = 0; k < personCount; ++k)
    {
        auto* bypassParameter = &PersonParameters::of (list, k).bypass;

        // While MIDI mode is on the engine decides the bypass from the held notes.
        if (midiOn)
            savedBypass[k] = bypassParameter->getValue() != 0.0f;
        else
            restored.emplace_back (bypassParameter, savedBypass[k] ? 1.0f : 0.0f);
    }

    // All restored bypasses go out through one writeAsOneGesture call; when MIDI mode has just
    // been switched on, the list is empty.
    writeAsOneGesture (restored);
    SharedFieldsHandOver::fieldsChanged();
}

void MainChorusComponent::updatePersonPositions()
{
    // Only forwards to the stage.
    stage->updatePersonPositions();
}
