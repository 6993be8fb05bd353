/*
 * Exercises the vertical gain slider built by MainSaldenoSlider, its bare SaldenoSlider track and
 * the NumberPaintComponent scale, all bound to the fixture's inputGain parameter. Each test sets
 * the parameter with setNormalised, builds or resizes a component and drives it with
 * SyntheticMouse. It then checks pixel bounds, parameter values and the begin and end gesture
 * counts from the fixture. At the default 414 px the track is 374 px tall and the thumb 17 px, so
 * the thumb travels 357 px and sits at round(357 × value). Calling recorder.clear() before an
 * action keeps setup writes out of the counts.
 */
#include "ControlFixture.h"

#include "editor/widgets/MainSaldenoSlider.h"
#include "editor/widgets/NumberPaintComponent.h"
#include "tests/support/RepaintCounter.h"

namespace
{
    using Bounds = juce::Rectangle<int>;

    class GainSliderTest : public ControlFixture
    {
    protected:
        // Builds the slider with the title IN, the string -INF and the shared themes. The default
        // 0.1649 is what a double click restores, and at the default size it puts the thumb at
        // round(357 × 0.1649) = 59.
        std::unique_ptr<MainSaldenoSlider> makeSlider (int width = 40, int height = 414)
        {
            auto slider = std::make_unique<MainSaldenoSlider> ("IN", "-INF", inputGain, &themes);
            slider->setDefaultValue (0.1649f);
            slider->setSize (width, height);
            return slider;
        }

        static juce::Colour textColour (juce::Label& label) { return label.findColour (juce::Label::textColourId); }

        // Fetched once from the fixture; every test here drives and reads this one parameter.
        juce::RangedAudioParameter* inputGain = parameter (ParameterIndex::inputGain);
    };
}

TEST_F (GainSliderTest, TheSliderLaysOutItsLabelsTrackAndThumbAtEverySize)
{
    struct Layout
    {
        int width, height;
        float value;
        Bounds slider, title, valueLabel, thumb;
    };
    // Thumb y follows round(travel × value), where travel is track height minus thumb height. 299
    // − 13 = 286 gives 47 for 0.1649, 374 − 17 = 357 gives 59, 300, 357 and 0, and 485 − 22 = 463
    // gives 76.
    const Layout layouts[] = {
        { 32, 331, 0.1649f, { 0, 15, 32, 299 }, { 0, -7, 32, 26 }, { 0, 312, 32, 26 }, { 4, 47, 22, 13 } },
        { 40, 414, 0.1649f, { 0, 19, 40, 374 }, { 0, -9, 40, 33 }, { 0, 390, 40, 33 }, { 6, 59, 28, 17 } },
        { 40, 414, 0.8402778f, { 0, 19, 40, 374 }, { 0, -9, 40, 33 }, { 0, 390, 40, 33 }, { 6, 300, 28, 17 } },
        { 40, 414, 1.0f, { 0, 19, 40, 374 }, { 0, -9, 40, 33 }, { 0, 390, 40, 33 }, { 6, 357, 28, 17 } },
        { 40, 414, 0.0f, { 0, 19, 40, 374 }, { 0, -9, 40, 33 }, { 0, 390, 40, 33 }, { 6, 0, 28, 17 } },
        { 52, 537, 0.1649f, { 0, 25, 52, 485 }, { 0, -12, 52, 42 }, { 0, 506, 52, 42 }, { 7, 76, 36, 22 } },
    };

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (std::to_string (layout.height) + " at " + std::to_string (layout.value));
        // The value is set before the slider exists, so the first check covers the thumb position
        // taken at construction.
        setNormalised (inputGain, layout.value);
        auto slider = makeSlider (layout.width, layout.height);
        EXPECT_EQ (slider->getSlider().getBounds(), layout.slider);
        EXPECT_EQ (slider->getTitleLabel().getBounds(), layout.title);
        EXPECT_EQ (slider->getValueLabel().getBounds(), layout.valueLabel);
        EXPECT_EQ (slider->getSlider().getThumb().getBounds(), layout.thumb);

        // A change from the host places the thumb on the same pixel.
        setNormalised (inputGain, 0.5f);
        // Going through 0.5 first forces a real move, so the second check sees a thumb placed by
        // the value change, not one left over from construction.
        setNormalised (inputGain, layout.value);
        EXPECT_EQ (slider->getSlider().getThumb().getBounds(), layout.thumb);
    }
}

TEST_F (GainSliderTest, DraggingTheThumbStopsAtBothEndsWithOneGesture)
{
    struct Case
    {
        const char* name;
        float start;
        std::initializer_list<int> steps;
        float end;
        int thumbY;
    };
    // Steps are vertical mouse offsets in pixels. From 0, 100 + 78 = 178 px gives 178/357. From
    // 0.5 the thumb starts at round(178.5) = 179, so −300 clamps at 0 and +300 clamps at 357.
    const Case cases[] = {
        { "half way down", 0.0f, { 100, 78 }, 178.0f / 357.0f, 178 },
        { "up past the top", 0.5f, { -100, -200 }, 0.0f, 0 },
        { "down past the bottom", 0.5f, { 150, 150 }, 1.0f, 357 },
    };

    auto slider = makeSlider();
    SyntheticMouse mouse (*slider);
    auto& thumb = slider->getSlider().getThumb();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (inputGain, c.start);
        recorder.clear();

        // The press lands at (14, 8) inside the 28 × 17 thumb, and the whole press-drag-release
        // must yield exactly one begin and one end.
        mouse.dragBy (thumb, { 14, 8 }, c.steps);

        EXPECT_FLOAT_EQ (inputGain->getValue(), c.end);
        EXPECT_EQ (thumb.getY(), c.thumbY);
        EXPECT_EQ (begins (inputGain), 1);
        EXPECT_EQ (ends (inputGain), 1);
        EXPECT_FALSE (thumb.isDragging());
    }
}

TEST_F (GainSliderTest, TheReleaseShowsAValueTheHostSetDuringTheDrag)
{
    auto slider = makeSlider();
    SyntheticMouse mouse (*slider);
    auto& thumb = slider->getSlider().getThumb();
    setNormalised (inputGain, 0.0f);

    mouse.press (thumb, { 14, 8 });
    mouse.drag (thumb, { 14, 58 });
    // A 50 px drag down from value 0 puts the thumb at y 50.
    ASSERT_EQ (thumb.getY(), 50);
    setNormalised (inputGain, 0.8f); // automation, after the last drag event
    EXPECT_EQ (thumb.getY(), 50) << "the drag owns the thumb";
    // After the release the thumb jumps to the host's 0.8 instead of keeping its dragged place,
    // and the parameter is not overwritten by the drag.
    mouse.release (thumb, { 14, 8 });

    EXPECT_EQ (thumb.getY(), 286) << "357 x 0.8, rounded";
    EXPECT_FLOAT_EQ (inputGain->getValue(), 0.8f);
}

TEST_F (GainSliderTest, AClickOnTheTrackMovesTheValueThereInOneGesture)
{
    // The value maps from y − 8.5, half the thumb, over 357 px. So y 8 and below clamp to 0, 187
    // gives 178.5/357 = 0.5, and from 365.5 downward the value clamps to 1, which 366 and 373
    // test.
    const std::pair<int, float> clicks[] = {
        { 2, 0.0f }, { 8, 0.0f }, { 187, (187.0f - 8.5f) / 357.0f }, { 366, 1.0f }, { 373, 1.0f },
    };

    auto slider = makeSlider();
    SyntheticMouse mouse (*slider);
    for (const auto& [y, value] : clicks)
    {
        SCOPED_TRACE (y);
        setNormalised (inputGain, y < 100 ? 0.9f : 0.05f); // the thumb elsewhere
        recorder.clear();
        mouse.click (slider->getSlider(), { 2, y });
        EXPECT_FLOAT_EQ (inputGain->getValue(), value);
        // Allows half a pixel either way for the rounding of 357 × value.
        EXPECT_NEAR (slider->getSlider().getThumb().getY(), 357.0f * value, 0.51f) << "the thumb follows";
        EXPECT_EQ (begins (inputGain), 1);
        EXPECT_TRUE (recorder.gesturesPairedAroundValues (inputGain));
    }
}

TEST_F (GainSliderTest, ADoubleClickOnTheThumbSetsTheDefaultAndPlacesItAtOnce)
{
    auto slider = makeSlider();
    SyntheticMouse mouse (*slider);
    auto& thumb = slider->getSlider().getThumb();
    setNormalised (inputGain, 0.7f);
    recorder.clear();

    // Two presses plus the default write give three begins. The default 0.1649 must move the thumb
    // to 59 at once, without waiting for a later change.
    mouse.doubleClick (thumb, { 14, 8 });

    EXPECT_FLOAT_EQ (inputGain->getValue(), 0.1649f);
    EXPECT_EQ (thumb.getY(), 59);
    EXPECT_EQ (begins (inputGain), 3) << "one per press, and one for the default the double click sets";
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (inputGain));

    // The next change from elsewhere moves the thumb again.
    setNormalised (inputGain, 1.0f);
    EXPECT_EQ (thumb.getY(), 357);
}

TEST_F (GainSliderTest, TheBottomTextLightsAtTheBottomOfTheTrack)
{
    // Theme 2 is chosen before the slider exists. The later updateTheme pushes its colours:
    // colour0 for lit text and colour1 for unlit.
    setTheme (2);
    auto slider = makeSlider();
    themes.updateTheme();
    const auto& colours = themes.getColours();
    auto& track = slider->getSlider();
    auto& bottom = slider->getValueLabel();

    // The expected flag is true only at the values 0 and 1. 0.999, just short of the end, stays
    // unlit, and moving away from an end to 0.5 or 0.3 turns it off again.
    const struct
    {
        float value;
        bool lit;
    } steps[] = { { 0.5f, false }, { 1.0f, true }, { 0.0f, true }, { 0.3f, false }, { 1.0f, true }, { 0.999f, false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.value);
        setNormalised (inputGain, step.value); // nothing paints: the change itself lights the text
        EXPECT_EQ (track.isValueLit(), step.lit);
        EXPECT_EQ (textColour (bottom), step.lit ? colours.getColour0() : colours.getColour1());
        EXPECT_EQ (textColour (slider->getTitleLabel()), colours.getColour1()) << "the title stays unlit";
    }

    // A theme change recolours both labels; the bottom text stays lit at the bottom.
    setNormalised (inputGain, 1.0f);
    EXPECT_TRUE (track.isValueLit());
    // Switching themes while lit must recolour both labels from the new theme without clearing the
    // lit state.
    setTheme (4);
    EXPECT_TRUE (track.isValueLit());
    EXPECT_EQ (textColour (slider->getTitleLabel()), themes.getColours().getColour1());
    EXPECT_EQ (textColour (bottom), themes.getColours().getColour0());
}

TEST_F (GainSliderTest, TheFillCoversTheTrackBelowTheThumbOnly)
{
    auto slider = makeSlider();
    themes.updateTheme();
    auto& track = slider->getSlider();
    const auto accentHue = themes.getColours().getColour0();
    const auto x = 20; // the fill's middle, where it shows the accent; the thumb is drawn over it

    auto filled = [&] (int y)
    {
        const auto pixel = track.createComponentSnapshot (track.getLocalBounds()).getPixelAt (x, y);
        // Only red and blue are compared, each within 40, so the match is loose rather than exact.
        return std::abs (pixel.getRed() - accentHue.getRed()) < 40 && std::abs (pixel.getBlue() - accentHue.getBlue()) < 40;
    };

    // At 0.5 the thumb sits near y 179, so y 100 is above it and y 300 below. At 1 the thumb is at
    // 357 and no fill shows at 200 or 340. At 0 the thumb covers 0 to 17 and y 30 falls in the
    // fill.
    setNormalised (inputGain, 0.5f);
    EXPECT_FALSE (filled (100));
    EXPECT_TRUE (filled (300));
    setNormalised (inputGain, 1.0f);
    EXPECT_FALSE (filled (200));
    EXPECT_FALSE (filled (340));
    setNormalised (inputGain, 0.0f);
    EXPECT_TRUE (filled (30)); // just below the thumb at the top
}

TEST_F (GainSliderTest, ASliderNoTallerThanItsThumbWritesNothingAndRestsItsThumbAtTheTop)
{
    for (const int height : { 10, 17 }) // travel -7 and 0
    {
        SCOPED_TRACE (height);
        juce::Label title, bottom;
        // A bare track with its own labels, so it takes the whole tiny height instead of the space
        // left by MainSaldenoSlider's layout.
        SaldenoSlider track (inputGain, &title, &bottom);
        setNormalised (inputGain, 0.4f);
        track.setSize (40, height);
        auto& thumb = track.getThumb();
        EXPECT_EQ (thumb.getY(), 0);
        SyntheticMouse mouse (track);
        recorder.clear();

        // The click, drag and double click must write no value and leave no unmatched gesture.
        // Only the host's 0.9 reaches the recorder.
        mouse.click (track, { 2, height - 1 });
        mouse.dragBy (thumb, { 14, 2 }, { 5, 30, -60 });
        mouse.doubleClick (thumb, { 14, 2 });
        setNormalised (inputGain, 0.9f);

        EXPECT_EQ (thumb.getY(), 0);
        EXPECT_EQ (recorder.values (inputGain), std::vector<float> { 0.9f }) << "only the host's change";
        EXPECT_EQ (begins (inputGain), ends (inputGain));

        // Given room again, the thumb goes where the value says.
        track.setSize (40, 374);
        // With 374 px the travel is 357, so 0.9 places the thumb at round(321.3) = 321.
        EXPECT_EQ (thumb.getY(), juce::roundToInt ((374.0f - 17.0f) * 0.9f));
    }
}

TEST_F (GainSliderTest, ClosingTheEditorMidDragEndsTheGesture)
{
    auto slider = makeSlider();
    auto mouse = std::make_unique<SyntheticMouse> (*slider);
    mouse->press (slider->getSlider().getThumb(), { 14, 8 });
    mouse->drag (slider->getSlider().getThumb(), { 14, 30 });

    // The mouse is dropped without a release, then the slider is destroyed. The one begun gesture
    // must still be ended once both are gone.
    mouse.reset();
    slider.reset();
    EXPECT_EQ (begins (inputGain), 1);
    EXPECT_EQ (ends (inputGain), 1);
}

TEST_F (GainSliderTest, TheScaleLightsTheTicksFromTheThumbDown)
{
    NumberPaintComponent scale (inputGain, &themes);
    scale.setSize (42, 368);
    themes.updateTheme();
    const auto lit = themes.getColours().getColour0(), unlit = themes.getColours().getColour1();

    const auto fontH = (int) scale.fittedFontHeight();
    EXPECT_FLOAT_EQ (scale.fittedFontHeight(), 14.0f) << "42 px for the three characters of -60";
    // Sixty intervals over 368 − 14 = 354 px make a 5.9 px step. Tick i is sampled at i × 5.9 + 7,
    // the middle of a font-height band, in the rightmost column x 41.
    const auto step = (368.0f - (float) fontH) / 60.0f;

    // Classifies a pixel by the smaller summed RGB distance, so blended edge pixels still fall on
    // one side.
    auto closer = [] (juce::Colour pixel, juce::Colour a, juce::Colour b)
    {
        auto distance = [&] (juce::Colour c)
        { return std::abs (pixel.getRed() - c.getRed()) + std::abs (pixel.getGreen() - c.getGreen()) + std::abs (pixel.getBlue() - c.getBlue()); };
        return distance (a) < distance (b);
    };

    for (const float value : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (value);
        setNormalised (inputGain, value);
        const auto snapshot = scale.createComponentSnapshot (scale.getLocalBounds());
        for (int i = 0; i <= 60; i += 3)
        {
            const auto y = (int) ((float) i * step + (float) fontH / 2.0f);
            const auto pixel = snapshot.getPixelAt (41, y);
            // A tick is lit when i/60 is at or above the value, i.e. at or below the thumb. At
            // 0.25 ticks 15 to 60 are lit, and at 1 none are, not even tick 60.
            const bool expectLit = value < 1.0f && ! (value > (float) i / 60.0f);
            EXPECT_TRUE (closer (pixel, expectLit ? lit : unlit, expectLit ? unlit : lit)) << "tick " << i;
        }
    }
}

TEST_F (GainSliderTest, TheScaleRepaintsWhenTheValueChangesAndKeepsItsNumbersSmall)
{
    NumberPaintComponent scale (inputGain, &themes);
    scale.setSize (200, 100);
    EXPECT_FLOAT_EQ (scale.fittedFontHeight(), 4.0f) << "never taller than 4 % of the height";

    // Counts only from here, so the two value changes must cause exactly two repaints.
    RepaintCounter repaints (scale);
    setNormalised (inputGain, 0.3f);
    setNormalised (inputGain, 0.6f);
    EXPECT_EQ (repaints.get(), 2);
}
