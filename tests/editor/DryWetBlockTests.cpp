/*
 * Checks the dry/wet block, a LoudnessComponent on the dry/wet and dry/wet-bypass parameters, and
 * the MidiButton toggle. The checks run against a ControlFixture that supplies the parameters, a
 * theme manager, a gesture recorder and synthetic mouse input. Layout is compared with fixed
 * bounds at three square sizes. Theme changes are checked against the theme's images and colours.
 * Clicks are checked against parameter values, recorded gestures and painted pixels. Expected
 * pixels come from drawing the theme's own drawables at the button's size, so a snapshot pixel is
 * compared with the same drawable rendered the same way.
 */
#include "ControlFixture.h"

#include "editor/main_panel/LoudnessComponent.h"
#include "editor/widgets/MidiButton.h"

namespace
{
    using Bounds = juce::Rectangle<int>;

    // Adds a drawable-rendering helper and four parameter pointers to the fixture. The pointers
    // are fetched once, when each test's fixture is built.
    class DryWetBlockTest : public ControlFixture
    {
    protected:
        // What a drawable looks like stretched over an area of the given size.
        static juce::Image rendered (const juce::Drawable* drawable, int width, int height, juce::RectanglePlacement placement)
        {
            // The last argument clears the image, so any pixel the drawable does not cover stays
            // fully transparent.
            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            // The target rectangle starts at the origin and fills the image; the placement decides
            // whether the drawable is stretched or cropped, at full opacity.
            drawable->drawWithin (g, juce::Rectangle<float> ((float) width, (float) height), placement, 1.0f);
            return image;
        }

        static juce::Colour textColour (juce::Label& label) { return label.findColour (juce::Label::textColourId); }

        // These initialisers run after the ControlFixture base is constructed, so parameter()
        // already has its parameter list.
        juce::RangedAudioParameter* dryWet = parameter (ParameterIndex::dryWet);
        juce::RangedAudioParameter* dryWetBypass = parameter (ParameterIndex::dryWetBypass);
        juce::RangedAudioParameter* midi = parameter (ParameterIndex::midi);
        juce::RangedAudioParameter* hightpass = parameter (ParameterIndex::hightpass);
    };
}

TEST_F (DryWetBlockTest, TheBlockLaysOutKnobCaptionAndButtonAtEverySize)
{
    // One expected layout: the side of the square block, and the bounds of its three children
    // inside it.
    struct Layout
    {
        int side;
        Bounds knob, caption, button;
    };
    // At side 141 the caption spans the full width at y 105 and is 28 high, the knob is a 42
    // square at (49, 42), and the 35-wide button at x 52 has its centre near 141 / 2.
    const Layout layouts[] = {
        { 113, { 39, 33, 33, 33 }, { 0, 84, 113, 22 }, { 42, 0, 28, 17 } },
        { 141, { 49, 42, 42, 42 }, { 0, 105, 141, 28 }, { 52, 0, 35, 21 } },
        { 184, { 64, 55, 55, 55 }, { 0, 138, 184, 36 }, { 69, 0, 46, 28 } },
    };

    // The block is built without a size; each setSize below runs its layout again.
    LoudnessComponent block (dryWet, dryWetBypass, &themes);
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.side);
        block.setSize (layout.side, layout.side);
        EXPECT_EQ (block.getKnob().getBounds(), layout.knob);
        EXPECT_EQ (block.getCaption().getBounds(), layout.caption);
        EXPECT_EQ (block.getBypassButton().getBounds(), layout.button);
        // The label fills its button; its bounds are relative to the button, so the comparison
        // drops the button's origin.
        EXPECT_EQ (block.getBypassButton().getLabel().getBounds(), layout.button.withZeroOrigin());
    }
    // The caption text does not depend on the size.
    EXPECT_EQ (block.getCaption().getText(), "Dry/Wet");
}

TEST_F (DryWetBlockTest, EveryThemeChangeHandsTheKnobTheThemesDryWetKnob)
{
    LoudnessComponent block (dryWet, dryWetBypass, &themes);
    // Before any theme update the block already owns a starting knob drawable, 51 by 51.
    const auto* starting = block.getKnobImage();
    ASSERT_NE (starting, nullptr);
    EXPECT_EQ (block.getKnob().getKnobDrawable(), starting);
    EXPECT_EQ (starting->getDrawableBounds(), juce::Rectangle<float> (51.0f, 51.0f));

    const juce::Drawable* previous = starting;
    // -1 calls updateTheme directly; the other values change the colour parameter, which reaches
    // the block through the theme manager.
    for (const int theme : { -1, 2, 5 }) // -1: the editor's first notification
    {
        SCOPED_TRACE (theme);
        if (theme < 0)
            themes.updateTheme();
        else
            setTheme (theme);

        // After the hand-over the theme's images no longer return a dry/wet knob, so the block
        // owns the drawable it received.
        EXPECT_EQ (themes.getImages().getDryWetKnob(), nullptr) << "slot 20 is handed over";
        // Each theme change brings a different drawable object, never the previous pointer.
        EXPECT_NE (block.getKnobImage(), previous);
        EXPECT_EQ (block.getKnob().getKnobDrawable(), block.getKnobImage());
        EXPECT_EQ (block.getKnobImage()->getDrawableBounds(), juce::Rectangle<float> (51.0f, 51.0f));
        EXPECT_EQ (textColour (block.getCaption()), themes.getColours().getColour0());
        previous = block.getKnobImage();
    }
}

TEST_F (DryWetBlockTest, TheBypassButtonTogglesOnEveryReleaseAndShowsItsState)
{
    // The theme is chosen before the block exists; updateTheme after sizing pushes its images and
    // colours into the block.
    setTheme (1);
    LoudnessComponent block (dryWet, dryWetBypass, &themes);
    block.setSize (141, 141);
    themes.updateTheme();
    auto& button = block.getBypassButton();
    auto& label = button.getLabel();
    SyntheticMouse mouse (block);

    const auto& colours = themes.getColours();
    // Both expected images are rendered at the button's own pixel size, so a snapshot pixel can be
    // compared with theirs directly.
    const auto width = button.getWidth(), height = button.getHeight();
    const auto onImage = rendered (themes.getImages().getBypassOn(), width, height, juce::RectanglePlacement::stretchToFit);
    const auto offImage = rendered (themes.getImages().getBypassOff(), width, height, juce::RectanglePlacement::stretchToFit);
    const juce::Point<int> edge { 1, height / 2 }; // beside the text
    // This assert guards the sample point: if on and off rendered the same there, the pixel checks
    // below would prove nothing.
    ASSERT_NE (onImage.getPixelAt (edge.x, edge.y), offImage.getPixelAt (edge.x, edge.y)) << "the two images tell apart there";

    // Checks both sides of the shown state: the label's text colour and the pixel the button
    // paints at the sample point.
    auto expectShows = [&] (bool engaged)
    {
        // The text takes its colour from the change, before the button paints.
        EXPECT_EQ (textColour (label), engaged ? colours.getColour0() : colours.getColour1().brighter (0.55f).withAlpha ((juce::uint8) 0x4c));
        const auto snapshot = button.createComponentSnapshot (button.getLocalBounds());
        EXPECT_EQ (snapshot.getPixelAt (edge.x, edge.y), (engaged ? onImage : offImage).getPixelAt (edge.x, edge.y));
    };

    // The default normalised value is non-zero, so the button starts engaged.
    setNormalised (dryWetBypass, dryWetBypass->getDefaultValue());
    EXPECT_NEAR (dryWetBypass->getValue(), 0.8402778f, 1.0e-6f);
    expectShows (true);
    // The recorder is cleared so that only the three clicks below show up in the recorded values
    // and gestures.
    recorder.clear();

    // Each press and release toggles the value, wherever the release lands, so starting from
    // engaged the values run 0, 1, 0.
    const struct
    {
        const char* name;
        juce::Point<int> press, release;
        float value;
    } clicks[] = {
        { "on the text", { width / 2, height / 2 }, { width / 2, height / 2 }, 0.0f },
        { "beside the text", edge, edge, 1.0f },
        { "released far outside", { width / 2, height / 2 }, { 300, 300 }, 0.0f },
    };
    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.name);
        // Events go to the label because it covers the whole button.
        mouse.press (label, click.press);
        mouse.release (label, click.release);
        // A toggle writes exactly 0 or 1, so an exact comparison is used.
        EXPECT_EQ (dryWetBypass->getValue(), click.value);
        expectShows (click.value != 0.0f);
    }

    EXPECT_EQ (recorder.values (dryWetBypass), (std::vector<float> { 0.0f, 1.0f, 0.0f }));
    // Gesture begins are counted over every parameter, so three also proves that no other
    // parameter started a gesture.
    EXPECT_EQ (total (Kind::begin), 3) << "each toggle is one gesture";
    // Each recorded value lies between a begin and its end.
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (dryWetBypass));
}

TEST_F (DryWetBlockTest, AMidiButtonTogglesThenCallsItsCallbackWithTheNewValue)
{
    MidiButton midiButton (midi);
    midiButton.setSize (22, 22);
    std::vector<bool> seenByCallback;
    // The callback reads isOn() when it runs, so what it records shows whether the toggle happened
    // before the call.
    midiButton.setClickCallback ([&] { seenByCallback.push_back (midiButton.isOn()); });
    SyntheticMouse mouse (midiButton);
    setNormalised (midi, 0.0f);
    recorder.clear();

    // Toggling happens on release, not on press.
    mouse.press (midiButton, { 11, 11 });
    EXPECT_EQ (midi->getValue(), 0.0f) << "the press alone does nothing";
    mouse.release (midiButton, { 11, 11 });
    mouse.press (midiButton, { 11, 11 });
    // A release outside the button still toggles.
    mouse.release (midiButton, { -50, 90 }); // released outside

    // The first click turned it on and the callback saw true; the second turned it off and the
    // callback saw false.
    EXPECT_EQ (seenByCallback, (std::vector<bool> { true, false }));
    EXPECT_EQ (recorder.values (midi), (std::vector<float> { 1.0f, 0.0f }));
    EXPECT_EQ (total (Kind::begin), 2) << "each toggle is one gesture";
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (midi));
}

TEST_F (DryWetBlockTest, AHighPassButtonWithoutCallbackOnlyToggles)
{
    // No click callback is set; a click must still toggle the parameter and record its gesture.
    MidiButton hightpassButton (hightpass);
    hightpassButton.setSize (29, 29);
    SyntheticMouse mouse (hightpassButton);
    // The value starts at 1, so one click should leave 0.
    setNormalised (hightpass, 1.0f);
    recorder.clear();

    mouse.click (hightpassButton, { 5, 5 });
    EXPECT_EQ (hightpass->getValue(), 0.0f);
    EXPECT_FALSE (hightpassButton.isOn());
    // This counts begins only for this parameter.
    EXPECT_EQ (begins (hightpass), 1);
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (hightpass));
}

TEST_F (DryWetBlockTest, AToggleShowsGreenOrRedUntilItHasImagesThenItsImages)
{
    MidiButton midiButton (midi);
    midiButton.setSize (22, 22);
    // The button is not wired to the theme manager; the theme's images are fetched here and handed
    // to it explicitly through setImages below.
    themes.updateTheme();
    const auto* onImage = themes.getImages().getMidiOn();
    const auto* offImage = themes.getImages().getMidiOff();
    // This guards the centre sample: the on and off images must differ there, or the image cases
    // could not tell the two states apart.
    ASSERT_NE (rendered (onImage, 22, 22, juce::RectanglePlacement::fillDestination).getPixelAt (11, 11),
               rendered (offImage, 22, 22, juce::RectanglePlacement::fillDestination).getPixelAt (11, 11));

    // Without images the expected centre pixel is a fixed colour for each value; with images it is
    // computed from the image for that value.
    const struct
    {
        bool withImages;
        float value;
        juce::Colour colour; // without images
    } cases[] = { { false, 0.0f, juce::Colour (0xff008000) }, { false, 1.0f, juce::Colour (0xffff0000) },
                  { true, 0.0f, {} }, { true, 1.0f, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.withImages) + " " + std::to_string (c.value));
        // Passing two nulls removes the images, so the button falls back to its plain colours.
        midiButton.setImages (c.withImages ? onImage : nullptr, c.withImages ? offImage : nullptr);
        setNormalised (midi, c.value);

        // The snapshot paints the button now, so it shows the value just set.
        const auto snapshot = midiButton.createComponentSnapshot (midiButton.getLocalBounds());
        const auto centre = snapshot.getPixelAt (11, 11);
        if (c.withImages)
            EXPECT_EQ (centre, rendered (c.value != 0.0f ? onImage : offImage, 22, 22, juce::RectanglePlacement::fillDestination)
                                   .getPixelAt (11, 11));
        else
            EXPECT_EQ (centre, c.colour);
    }
}
