/*
 * The test sets the real processor's parameters and the meters' levels to fixed values, then
 * builds every control against one Board and the fixture's theme manager. For each editor size it
 * places the controls by hand, takes a snapshot, checks it, writes it as a PNG and adds it to a
 * contact sheet, which is written once after the loop. The test parameter is the theme index. It
 * picks the theme, names the instance and prefixes every file. The themed knob and button images
 * are applied only after updateTheme.
 */
#include "ControlFixture.h"

#include "editor/preset_strip/AmbientKnob.h"
#include "editor/corner_menu/CornerMenuComponent.h"
#include "editor/widgets/LevelMeter.h"
#include "editor/main_panel/LoudnessComponent.h"
#include "editor/widgets/MainSaldenoSlider.h"
#include "editor/widgets/MidiButton.h"
#include "editor/widgets/NumberPaintComponent.h"
#include "editor/main_panel/PersonKnobsComponent.h"
#include "editor/theme/ThemeImageNames.h"
#include "tests/editor/ScreenshotFiles.h"
#include "tools/theme_image_generator/ContactSheet.h"

// Review pictures of the controls: for every theme, one contact sheet with a board per editor
// size, each control at the size the main panel gives it, the knobs at three values, the meters
// with signal (the right one clipping) and the OUT slider at the bottom with its "-INF" lit.
// Written to build/editor_screenshots/.
namespace
{
    using Bounds = juce::Rectangle<int>;

    // The sizes the main panel gives the controls at each editor size.
    struct EditorSize
    {
        // width sets the spacing (width / 60); with height it also labels each board on the sheet.
        int width, height;
        // Only the width and height of these rectangles are used: the layout moves each one with
        // withPosition.
        Bounds personPanel, cornerMenu, slider, scale, meter;
        // Sides of square controls; dryWet also sizes both ambient knobs and the height of the row
        // under the person panels.
        int dryWet, midiButton, hightpassButton;
    };

    const EditorSize editorSizes[] = {
        { 1030, 575, { 618, 121 }, { 232, 71 }, { 32, 331 }, { 33, 294 }, { 36, 299 }, 113, 18, 23 },
        { 1288, 719, { 772, 151 }, { 291, 89 }, { 40, 414 }, { 42, 368 }, { 45, 373 }, 141, 22, 29 },
        { 1674, 934, { 1004, 196 }, { 378, 116 }, { 52, 537 }, { 55, 479 }, { 58, 485 }, 184, 29, 38 },
    };

    // A stand-in for the main panel: the theme's background behind whatever it holds.
    class Board : public juce::Component
    {
    public:
        // Keeps a reference, so the theme manager must outlive the board; the fixture's manager
        // does.
        explicit Board (ThemeManager& themesToShow) : themes (themesToShow) {}

        void paint (juce::Graphics& g) override
        {
            // Black first, so the board is covered even when the theme has no main background.
            // fillDestination then scales the background, keeping its proportions, until it covers
            // the board at each size.
            g.fillAll (juce::Colours::black);
            if (auto* background = themes.getImages().getMainBackground())
                background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
        }

    private:
        ThemeManager& themes;
    };

    class ControlScreenshots : public ControlFixture, public ::testing::WithParamInterface<int>
    {
    protected:
        // One panel per person, built on that person's parameters and the shared theme manager.
        std::unique_ptr<PersonKnobsComponent> makePanel (int person)
        {
            return std::make_unique<PersonKnobsComponent> (parametersOf (person), &themes);
        }

        void setPerson (int person, float normalised)
        {
            // The five knob offsets share one value; bypass is not among them and is set
            // separately.
            for (const auto offset : { Offset::startDelay, Offset::precision, Offset::detune, Offset::transpos, Offset::loudness })
                setNormalised (parameter (person, offset), normalised);
        }

        juce::SharedResourcePointer<EditorResources> resources;
        // The levels the two meters read, two entries each, zero until the test sets them.
        std::atomic<float> rms[2] {}, peak[2] {}, clippingRms[2] {}, clippingPeak[2] {};
    };
}

TEST_P (ControlScreenshots, EveryControlAtEverySize)
{
    const int theme = GetParam();
    // The index is always in range, since the suite runs only indices 0 to themeCount - 1.
    const juce::String prefix (ThemeImageNames::themePrefixes[(size_t) theme]);
    // The theme is chosen by writing its index as the real value of the changeColour parameter.
    setTheme (theme);

    // Three persons' panels at the low end, the middle and the top of every knob.
    const float knobValues[] = { 0.0f, 0.5f, 1.0f };
    for (int person = 0; person < 3; ++person)
        setPerson (person, knobValues[person]);
    setNormalised (parameter (1, Offset::transpos), 9.0f / 24.0f);
    for (int person = 0; person < ParameterIndex::personCount; ++person)
    {
        // Bypass is on only for persons 2 and 5, so the bypass row shows both lit and unlit cells.
        setNormalised (parameter (person, Offset::bypass), person == 2 || person == 5 ? 1.0f : 0.0f);
        // Person 0 gets -12, person 3 gets 0, and each person after that is 4 higher.
        setReal (parameter (person, Offset::transpos), (float) (person * 4 - 12));
    }
    setNormalised (parameter (ParameterIndex::dryWet), 0.7f);
    setNormalised (parameter (ParameterIndex::dryWetBypass), 0.0f);
    setNormalised (parameter (ParameterIndex::inputGain), 0.1649f);
    setNormalised (parameter (ParameterIndex::outputGain), 1.0f);
    setNormalised (parameter (ParameterIndex::reverbAmbient), 0.6f);
    // MIDI on and high-pass off, so the two buttons show one on image and one off image.
    setNormalised (parameter (ParameterIndex::midi), 1.0f);
    setNormalised (parameter (ParameterIndex::hightpass), 0.0f);
    rms[0] = 0.3f;
    rms[1] = 0.05f;
    peak[0] = 0.6f;
    peak[1] = 0.2f;
    // Both output channels get rms 0.9 and peak 1.0; the input meter gets lower levels (peaks 0.6
    // and 0.2).
    clippingRms[0] = clippingRms[1] = 0.9f;
    clippingPeak[0] = clippingPeak[1] = 1.0f;

    // Declared first so it is destroyed last: each control below leaves the board as it is
    // destroyed.
    Board board (themes);
    std::unique_ptr<PersonKnobsComponent> panels[3] = { makePanel (0), makePanel (1), makePanel (2) };
    CornerMenuComponent corner ([] (int) {}, processor.getParameterList(), &themes);
    LoudnessComponent dryWet (parameter (ParameterIndex::dryWet), parameter (ParameterIndex::dryWetBypass), &themes);
    NumberPaintComponent inScale (parameter (ParameterIndex::inputGain), &themes);
    NumberPaintComponent outScale (parameter (ParameterIndex::outputGain), &themes);
    MainSaldenoSlider inSlider ("IN", "-INF", parameter (ParameterIndex::inputGain), &themes);
    MainSaldenoSlider outSlider ("OUT", "-INF", parameter (ParameterIndex::outputGain), &themes);
    // The meters get the atomic arrays above, not copies of their values.
    LevelMeter inMeter (rms, peak, &themes);
    LevelMeter outMeter (clippingRms, clippingPeak, &themes);
    // The knobs get raw pointers, so these images are declared before the knobs and outlive them.
    auto knobImage = EditorResources::createStartingKnobImage(), dimmedKnobImage = EditorResources::createStartingKnobImage();
    AmbientKnob ambient (knobImage.get(), parameter (ParameterIndex::reverbAmbient), &themes);
    // A plain parent that is disabled below, so the knob inside it is drawn in its disabled state.
    juce::Component disabledPanel;
    AmbientKnob dimmedAmbient (dimmedKnobImage.get(), parameter (ParameterIndex::reverbAmbient), &themes);
    MidiButton midiButton (parameter (ParameterIndex::midi)), hightpassButton (parameter (ParameterIndex::hightpass));

    for (auto& panel : panels)
        board.addAndMakeVisible (*panel);
    for (auto* c : std::initializer_list<juce::Component*> { &corner, &dryWet, &inScale, &outScale, &inSlider, &outSlider, &inMeter,
                                                             &outMeter, &ambient, &disabledPanel, &midiButton, &hightpassButton })
        board.addAndMakeVisible (c);
    disabledPanel.addAndMakeVisible (dimmedAmbient);
    disabledPanel.setEnabled (false);
    themes.updateTheme(); // as the editor does once it has built everything
    // Takes a person index; with no swaps, person 1 is in column 1.
    corner.highlightSelectCell (1);
    auto& images = themes.getImages();
    // What the editor does for the reverb panel's ambient knob at every theme change.
    std::unique_ptr<juce::Drawable> themedKnobs[2] = { std::move (images.createKnobImage()), std::move (images.createKnobImage()) };
    // The themed drawables stay owned by themedKnobs until the test ends.
    ambient.setKnobImage (themedKnobs[0].get());
    dimmedAmbient.setKnobImage (themedKnobs[1].get());
    midiButton.setImages (images.getMidiOn(), images.getMidiOff());
    hightpassButton.setImages (images.getHightpassOn(), images.getHightpassOff());

    const auto folder = juce::File (QUELLARY_SCREENSHOT_DIR);
    // The directory may already exist; its result is not checked.
    folder.createDirectory();
    ContactSheet sheet ("Controls, theme " + juce::String (theme) + " (" + prefix + "): person panels at 0, 0.5 and 1; "
                        "corner menu, dry/wet, IN and OUT with scales and meters, ambient knob enabled and disabled",
                        resources->montserratSemiBoldFont);

    for (const auto& size : editorSizes)
    {
        // Failures report the editor width of the layout that failed.
        SCOPED_TRACE (size.width);
        // At 1030 wide, gap is 1030 / 60 = 17 with integer division.
        const int gap = size.width / 60;

        // Left column: IN scale, slider and meter; right column: OUT meter, slider and scale.
        int x = gap;
        inScale.setBounds (size.scale.withPosition (x, gap * 3));
        // The slider sits right against the scale with no gap; the meter follows after one gap.
        inSlider.setBounds (size.slider.withPosition (x += size.scale.getWidth(), gap * 3));
        inMeter.setBounds (size.meter.withPosition (x += size.slider.getWidth() + gap, gap * 3));
        // Two gaps separate the left column from the person panels.
        x += size.meter.getWidth() + gap * 2;

        int y = gap;
        for (auto& panel : panels)
        {
            panel->setBounds (size.personPanel.withPosition (x, y));
            // The panels are stacked down the board one gap apart; y ends just below the last
            // panel.
            y += size.personPanel.getHeight() + gap;
        }
        corner.setBounds (size.cornerMenu.withPosition (x, y));
        dryWet.setBounds (x + size.cornerMenu.getWidth() + gap, y, size.dryWet, size.dryWet);
        const auto ambientSide = size.dryWet;
        ambient.setBounds (dryWet.getRight() + gap, y, ambientSide, ambientSide);
        disabledPanel.setBounds (ambient.getRight() + gap, y, ambientSide, ambientSide);
        // Relative to disabledPanel, which it fills exactly.
        dimmedAmbient.setBounds (0, 0, ambientSide, ambientSide);
        midiButton.setBounds (disabledPanel.getRight() + gap, y, size.midiButton, size.midiButton);
        hightpassButton.setBounds (midiButton.getRight() + gap, y, size.hightpassButton, size.hightpassButton);

        // The right column mirrors the left, from the meter outward to the scale.
        x += size.personPanel.getWidth() + gap * 2;
        outMeter.setBounds (size.meter.withPosition (x, gap * 3));
        outSlider.setBounds (size.slider.withPosition (x += size.meter.getWidth() + gap, gap * 3));
        outScale.setBounds (size.scale.withPosition (x += size.slider.getWidth(), gap * 3));

        // At 1030 wide the out scale ends at 939, so the width is 956. y is 17 + 3 × (121 + 17) =
        // 431, which gives max (431 + 113, 51 + 331) + 34 = 578.
        board.setSize (outScale.getRight() + gap, juce::jmax (y + size.dryWet, inSlider.getBottom()) + gap * 2);

        const auto image = board.createComponentSnapshot (board.getLocalBounds());
        // Requires more than 200 distinct colours in every snapshot.
        EXPECT_GT (ScreenshotFiles::distinctColours (image), 200);
        EXPECT_TRUE (outSlider.getSlider().isValueLit());

        ScreenshotFiles::writePng (image, folder.getChildFile ("controls_" + prefix + "_" + juce::String (size.width) + ".png"));
        // One board per editor size, labelled with that size.
        sheet.add ("editor " + juce::String (size.width) + " x " + juce::String (size.height), image);
    }

    ScreenshotFiles::writePng (sheet.render(), folder.getChildFile ("controls_" + prefix + "_contact_sheet.png"));
}

// The name of each instance is its theme prefix. Google Test accepts only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P (Themes, ControlScreenshots, ::testing::Range (0, ThemeImageNames::themeCount),
                          [] (const auto& theme) { return std::string (ThemeImageNames::themePrefixes[(size_t) theme.param]); });
