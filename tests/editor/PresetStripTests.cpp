/*
 * Tests the preset strip inside a full editor built on a real processor whose preset dialog is
 * scripted, with a recorder standing in for the host's parameter callbacks. The tests check the
 * layout and stacking at three sizes, that the colour button steps and wraps the theme in one
 * gesture per click, and the randomise button's rules by statistics over 3000 draws. They also
 * cover the theme images handed to the strip, empty headers, how browsing clears the lit quick
 * preset, and that a second editor built before the first is destroyed still follows the store.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/editor/EditorStandIn.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/ScriptedChooser.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    // The chooser is scripted before the editor exists, and the recorder is cleared afterwards so
    // only the test's own actions count.
    struct PresetStrip : testing::Test
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        GestureRecorder host { processor };
        std::unique_ptr<EditorStandIn> editor;

        PresetStrip()
        {
            processor.getPresetStore()->setFileChooser (std::make_unique<ScriptedChooser>());
            editor = std::make_unique<EditorStandIn> (processor);
            host.clear();
        }

        PresetPanelComponent& strip() { return *editor->strip; }
        juce::RangedAudioParameter* parameter (int index) { return processor.getParameterList()->at ((size_t) index); }
        PersonParameters parametersOf (int person) { return PersonParameters::of (*processor.getParameterList(), person); }
        // Converts the normalised value back into the parameter's own range, e.g. a theme number
        // or semitones.
        float realValue (int index) { return parameter (index)->convertFrom0to1 (parameter (index)->getValue()); }

        void setTheme (int theme)
        {
            auto* colour = parameter (ParameterIndex::changeColour);
            colour->setValueNotifyingHost (colour->convertTo0to1 ((float) theme));
        }
    };

    using Bounds = juce::Rectangle<int>;
}

// One row per editor size: bounds of the strip and of each control on it.
TEST_F (PresetStrip, LayoutAtEverySize)
{
    struct Case { int width, height; Bounds strip, colour, quick, user, reverb, randomise; };
    const Case cases[] = {
        { 1030, 575, { 0, 0, 1030, 97 }, { 1001, 55, 20, 20 }, { 535, 32, 146, 79 }, { 743, 18, 202, 61 },
          { 283, 16, 214, 80 }, { 702, 52, 19, 19 } },
        { 1288, 719, { 0, 0, 1288, 122 }, { 1251, 69, 25, 25 }, { 669, 41, 183, 100 }, { 929, 23, 252, 76 },
          { 354, 20, 268, 101 }, { 878, 66, 24, 24 } },
        { 1674, 934, { 0, 0, 1674, 158 }, { 1627, 90, 33, 33 }, { 870, 53, 238, 129 }, { 1207, 30, 328, 99 },
          { 461, 27, 348, 130 }, { 1141, 85, 32, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        editor->setSize (c.width, c.height);
        EXPECT_EQ (strip().getBounds(), c.strip);
        EXPECT_EQ (strip().getColourButton().getBounds(), c.colour);
        EXPECT_EQ (strip().getQuickPresetPanel().getBounds(), c.quick);
        EXPECT_EQ (strip().getUserPresetPanel().getBounds(), c.user);
        EXPECT_EQ (strip().getReverbPanel().getBounds(), c.reverb);
        EXPECT_EQ (strip().getRandomiseButton().getBounds(), c.randomise);
    }

    // Bottom to top: reverb, quick presets, user presets, colour button, randomise button.
    EXPECT_EQ (strip().getIndexOfChildComponent (&strip().getReverbPanel()), 0);
    EXPECT_EQ (strip().getIndexOfChildComponent (&strip().getRandomiseButton()), 4);
    // In the editor the popup area lies above the strip and below its three layers.
    EXPECT_EQ (editor->getIndexOfChildComponent (editor->popup.get()), 1);
    EXPECT_EQ (editor->getNumChildComponents(), 5);
}

// Starting from theme 4, the first click steps to 5 and the second wraps to 0.
TEST_F (PresetStrip, ColourButtonStepsTheThemeAndWrapsAfterTheLast)
{
    SyntheticMouse mouse (*editor);
    setTheme (4);
    host.clear();
    auto* colour = parameter (ParameterIndex::changeColour);

    mouse.click (strip().getColourButton());
    EXPECT_FLOAT_EQ (realValue (ParameterIndex::changeColour), 5.0f);
    EXPECT_EQ (editor->themes->getThemeIndex(), 5);

    mouse.click (strip().getColourButton());
    EXPECT_FLOAT_EQ (realValue (ParameterIndex::changeColour), 0.0f);
    EXPECT_EQ (editor->themes->getThemeIndex(), 0);

    // Each click is one gesture around its one value.
    EXPECT_EQ (host.values (colour), (std::vector<float> { 1.0f, 0.0f }));
    EXPECT_EQ (host.events().size(), 6u);
    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, colour), 2);
    EXPECT_TRUE (host.gesturesPairedAroundValues (colour));
}

// A click on randomise must leave the kept parameters alone and draw the rest in one gesture;
// repeated draws then test the spread.
TEST_F (PresetStrip, RandomiseFollowsItsRules)
{
    using namespace ParameterIndex;
    const std::vector<int> kept { forPerson (0, pitchRate), forPerson (1, startDelay), forPerson (2, startDelay), forPerson (3, startDelay),
                                  forPerson (4, startDelay), forPerson (5, startDelay), forPerson (6, startDelay), dryWet, inputGain,
                                  outputGain, dryWetBypass, reverbAmbient, reverbType, reverbLength, reverbDecay, changeColour, midi,
                                  hightpass };
    std::vector<float> keptValues;
    for (auto index : kept)
        keptValues.push_back (parameter (index)->getValue());

    SyntheticMouse mouse (*editor);
    mouse.click (strip().getRandomiseButton());

    // The click is one edit of the 56 parameters it draws: all gestures begin, the values are
    // written, all gestures end; nothing else hears from it.
    std::vector<const juce::AudioProcessorParameter*> drawn;
    for (int person = 0; person < personCount; ++person)
        for (auto offset : { person == 0 ? startDelay : pitchRate, precision, detune, distance, pan, transpos, loudness, bypass })
            drawn.push_back (parameter (forPerson (person, offset)));
    // Eight offsets for each person give 7 × 8 = 56 parameters.
    ASSERT_EQ (drawn.size(), 56u);
    EXPECT_TRUE (host.oneGestureAroundAll (drawn));
    // Three events per parameter: begin, value, end.
    EXPECT_EQ (host.events().size(), 3u * 56u);

    constexpr int runs = 3000;
    int firstFiveAllResting = 0, lastTwoCouldRest = 0, lastTwoResting = 0, repeatedValues = 0;
    // −1 is outside the normalised range, so the first run can count no repeats.
    std::vector<float> previous (count, -1.0f);
    // The semitones each person's transposition took.
    std::vector<std::set<float>> transpositions (personCount);

    for (int run = 0; run < runs; ++run)
    {
        // Run 0 checks the values the click drew; later runs call the same randomise directly.
        if (run > 0)
            strip().randomiseParameters();

        int resting = 0;
        for (int person = 0; person < personCount; ++person)
        {
            const auto own = parametersOf (person);
            const auto level = own.loudness.convertFrom0to1 (own.loudness.getValue());
            ASSERT_GE (level, -3.0001f);
            ASSERT_LE (level, 3.0001f);
            resting += own.bypass.getValue() > 0.5f ? 1 : 0;

            // Person 1's start delay and the other persons' pitch rates are drawn too.
            for (auto offset : { precision, detune, distance, pan, person == 0 ? startDelay : pitchRate })
            {
                const auto index = forPerson (person, offset);
                repeatedValues += parameter (index)->getValue() == previous[(size_t) index] ? 1 : 0;
                previous[(size_t) index] = parameter (index)->getValue();
            }
            transpositions[(size_t) person].insert (realValue (forPerson (person, transpos)));
        }
        // At least one person always plays.
        ASSERT_LT (resting, personCount);

        int firstFive = 0;
        for (int person = 0; person < 5; ++person)
            firstFive += parametersOf (person).bypass.getValue() > 0.5f ? 1 : 0;

        const int lastTwo =
            (parametersOf (5).bypass.getValue() > 0.5f ? 1 : 0) + (parametersOf (6).bypass.getValue() > 0.5f ? 1 : 0);

        if (firstFive == 5)
        {
            ++firstFiveAllResting;
            // When persons 1 to 5 all rest, persons 6 and 7 must both play.
            ASSERT_EQ (lastTwo, 0);
        }
        else
        {
            // Two chances per run for persons 6 and 7, counted only in runs where the first five
            // are not all resting.
            lastTwoCouldRest += 2;
            lastTwoResting += lastTwo;
        }
    }

    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ (parameter (kept[i])->getValue(), keptValues[i]) << parameterNameForIndex (kept[i]);

    // All five rest in about one run of 32; otherwise each of the last two rests half the time.
    EXPECT_GT (firstFiveAllResting, 40);
    EXPECT_NEAR ((double) lastTwoResting / lastTwoCouldRest, 0.5, 0.05);
    // Five drawn values per person over 3000 runs; fewer than 10 may come out equal to the
    // previous draw.
    EXPECT_LT (repeatedValues, 10);
    for (int person = 0; person < personCount; ++person)
        EXPECT_EQ (transpositions[(size_t) person].size(), 25u) << "every semitone from -12 to 12, person " << person + 1;
    // The click's draw and the 2999 direct draws each send one value for person 4's loudness, 3000
    // in all.
    EXPECT_EQ (host.values (&parametersOf (3).loudness).size(), (size_t) runs);
}

// After a theme change the reverb knob, the strip headers and the randomise button must use the
// manager's current images.
TEST_F (PresetStrip, EveryThemeChangeHandsOverTheThemeImages)
{
    auto& reverb = strip().getReverbPanel();
    const auto* firstKnob = reverb.getKnobImage();
    ASSERT_NE (firstKnob, nullptr);
    EXPECT_EQ (reverb.getAmbientKnob().getKnob().getKnobDrawable(), firstKnob);

    setTheme (3);
    const auto& images = editor->themes->getImages();
    EXPECT_NE (reverb.getKnobImage(), nullptr);
    EXPECT_EQ (reverb.getAmbientKnob().getKnob().getKnobDrawable(), reverb.getKnobImage());
    EXPECT_EQ (strip().getUpperHeaderImage(), images.getUpperHeader());
    EXPECT_EQ (strip().getLowerHeaderImage(), images.getLowerHeader());

    // The randomise button draws the theme's image.
    auto& randomise = strip().getRandomiseButton();
    juce::Image expected (juce::Image::ARGB, randomise.getWidth(), randomise.getHeight(), true);
    {
        juce::Graphics g (expected);
        images.getRandomise()->drawWithin (g, randomise.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }
    const auto centre = randomise.getLocalBounds().getCentre();
    // The centre pixel is compared with the theme's randomise image drawn at the button's size.
    EXPECT_EQ (randomise.createComponentSnapshot (randomise.getLocalBounds()).getPixelAt (centre.x, centre.y),
               expected.getPixelAt (centre.x, centre.y));
}

// With both header images null, every third pixel in each direction of the header area stays fully
// transparent.
TEST_F (PresetStrip, AStripWithoutHeaderImagesPaintsNothingThere)
{
    strip().setHeaderImages (nullptr, nullptr);
    const auto header = juce::Rectangle<int> (36, 38, 240, 60);
    const auto snapshot = strip().createComponentSnapshot (header);
    for (int y = 0; y < snapshot.getHeight(); y += 3)
        for (int x = 0; x < snapshot.getWidth(); x += 3)
            ASSERT_EQ (snapshot.getPixelAt (x, y).getAlpha(), 0);
}

// Stepping to the next preset unlights the quick slot and resets the processor's activation index
// to −1.
TEST_F (PresetStrip, BrowsingClearsTheLitQuickPreset)
{
    SyntheticMouse mouse (*editor);
    auto& quick = strip().getQuickPresetPanel();
    quick.highlightSlot (2);
    ASSERT_TRUE (quick.getSlot (2).isLit());

    mouse.click (strip().getUserPresetPanel().getNextArrow());
    EXPECT_FALSE (quick.getSlot (2).isLit());
    EXPECT_EQ (*processor.getPresetActivationIndex(), -1);
}

TEST_F (PresetStrip, AnEditorOpenedBeforeTheLastClosedKeepsHearingTheStore)
{
    // A host may build the next editor before it deletes the last one.
    auto& store = *processor.getPresetStore();
    auto scripted = std::make_unique<ScriptedChooser>();
    auto& chooser = *scripted;
    // The new chooser goes in before the second editor is built, and the first editor is destroyed
    // only after that.
    store.setFileChooser (std::move (scripted));
    auto next = std::make_unique<EditorStandIn> (processor);
    editor.reset();
    auto& user = next->strip->getUserPresetPanel();
    auto& quick = next->strip->getQuickPresetPanel();

    // Name and folder of a file a dialog opened.
    chooser.answer = store.getRootFolder().getChildFile ("Mid").getChildFile ("high_dim.sdnch");
    store.openPreset();
    // The name field shows the file name without its extension, and the folder button shows its
    // folder with a colon.
    EXPECT_EQ (user.getNameField().getLabel().getText(), "high_dim");
    EXPECT_EQ (user.getFolderButton().getLabel().getText(), "Mid:");

    // The favourite slot of an opened favourite.
    EXPECT_FALSE (quick.getSlot (3).isLit());
    chooser.answer = store.getFavouriteFile (4);
    store.openPreset();
    // Opening favourite file 4 lights quick slot 3.
    EXPECT_TRUE (quick.getSlot (3).isLit());

    // A refused save.
    chooser.answer = store.getRootFolder().getChildFile ("Long").getChildFile ("low_cluster.sdnch");
    store.savePresetAs();
    // The save counts as refused because the panel's popup count rose to one.
    EXPECT_EQ (user.getOpenPopupCount(), 1);
}
