/*
 * Checks the person knob panel and the ambient knob: layout at three editor sizes, value text per
 * parameter, typed input, semitone dragging, theme images and colours. A PersonKnobsComponent is
 * built from one person's parameters and exposes five captioned blocks, looked up through the Knob
 * enum in left-to-right column order. Each block holds an arc, a turning knob, a caption and a
 * value label wrapping an editable inner label. Tests set values through the fixture and read back
 * shown text, colours or snapshot pixels where only painting reveals the result.
 */
#include "ControlFixture.h"

#include "editor/preset_strip/AmbientKnob.h"
#include "editor/main_panel/PersonKnobsComponent.h"

namespace
{
    using Knob = PersonKnobsComponent::Knob;
    using Bounds = juce::Rectangle<int>;

    class KnobBlockTest : public ControlFixture
    {
    protected:
        // The panel sees only the given person's parameters, which the caption test checks by also
        // changing a neighbouring person.
        std::unique_ptr<PersonKnobsComponent> makePanel (int person)
        {
            return std::make_unique<PersonKnobsComponent> (parametersOf (person), &themes);
        }

        // Reads the inner editable label, the part of the block's value label that actually shows
        // and edits the text.
        static juce::String shown (CaptionedScrollCnob& block) { return block.getValueLabel().getValueLabel().getText(); }
    };

    // Snapshots store premultiplied pixels: a translucent colour comes back a step off.
    bool sameColour (juce::Colour a, juce::Colour b)
    {
        // Alpha must match exactly, while each colour channel may differ by up to 2.
        return a.getAlpha() == b.getAlpha() && std::abs (a.getRed() - b.getRed()) <= 2
               && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }

    // The three editor sizes: the panel, its five blocks (Start Delay, Detune, Precision, Transpose,
    // Loudness from left to right) and one block's children.
    struct PanelLayout
    {
        int width, height;
        int blockY, blockWidth, blockHeight;
        int x[5]; // by column
        Bounds arc, knob, caption, valueLabel;
    };

    // Rows for 618 × 121, 772 × 151 and 1004 × 196. All five blocks share y and size, and the
    // child bounds are one set for every block because JUCE bounds are relative to the parent
    // block.
    const PanelLayout panelLayouts[] = {
        { 618, 121, 18, 69, 83, { 0, 132, 264, 396, 529 }, { 0, 6, 69, 69 }, { 20, 26, 28, 28 }, { 0, -2, 69, 16 }, { 18, 64, 33, 18 } },
        { 772, 151, 23, 86, 103, { 0, 165, 330, 495, 660 }, { 0, 8, 86, 86 }, { 25, 33, 35, 35 }, { 0, -3, 86, 20 }, { 23, 80, 41, 22 } },
        { 1004, 196, 30, 112, 134, { 0, 214, 429, 644, 859 }, { 0, 10, 112, 112 }, { 33, 43, 45, 45 }, { 0, -4, 112, 26 }, { 30, 104, 54, 29 } },
    };

    // Column order of the five knobs. It indexes PanelLayout::x and walks every knob of a panel.
    const Knob columns[] = { Knob::startDelayKnob, Knob::detuneKnob, Knob::precisionKnob, Knob::transposeKnob, Knob::loudnessKnob };
}

TEST_F (KnobBlockTest, PersonPanelLaysOutItsBlocksAndEachBlockItsParts)
{
    for (const auto& layout : panelLayouts)
    {
        SCOPED_TRACE (std::to_string (layout.width) + " x " + std::to_string (layout.height));
        auto panel = makePanel (0);
        panel->setSize (layout.width, layout.height);

        for (size_t column = 0; column < 5; ++column)
        {
            auto& block = panel->getKnob (columns[column]);
            EXPECT_EQ (block.getBounds(), Bounds (layout.x[column], layout.blockY, layout.blockWidth, layout.blockHeight)) << column;
            EXPECT_EQ (block.getArc().getBounds(), layout.arc);
            EXPECT_EQ (block.getKnob().getBounds(), layout.knob);
            EXPECT_EQ (block.getCaption().getBounds(), layout.caption);
            EXPECT_EQ (block.getValueLabel().getBounds(), layout.valueLabel);
        }
    }
}

TEST_F (KnobBlockTest, EachBlockShowsItsPersonsParameterWithItsCaptionAndUnit)
{
    struct Case
    {
        Knob knob;
        Offset offset;
        const char* caption;
        float real;
        const char* text;
    };
    // Values are in real units. 12.5 ms shows rounded as 13 ms, Precision shows mirrored as 100
    // minus the real value, Transpose shows a bare signed number, and −3.4 dB rounds to −3 dB.
    const Case cases[] = {
        { Knob::startDelayKnob, Offset::startDelay, "Start Delay", 12.5f, "13 ms" },
        { Knob::precisionKnob, Offset::precision, "Precision", 0.0f, "100%" },
        { Knob::precisionKnob, Offset::precision, "Precision", 100.0f, "0%" },
        { Knob::detuneKnob, Offset::detune, "Detune", 35.0f, "35%" },
        { Knob::transposeKnob, Offset::transpos, "Transpose", -7.0f, "-7" },
        { Knob::loudnessKnob, Offset::loudness, "Loudness", -3.4f, "-3 dB" },
    };

    auto panel = makePanel (4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setReal (parameter (4, c.offset), c.real);
        setReal (parameter (3, c.offset), c.real + 1.0f); // another person's value does not show here
        EXPECT_EQ (panel->getKnob (c.knob).getCaption().getText(), c.caption);
        EXPECT_EQ (shown (panel->getKnob (c.knob)), c.text);
    }
}

TEST_F (KnobBlockTest, TypingIntoPrecisionStoresTheMirroredValue)
{
    setReal (parameter (0, Offset::precision), 50.0f);
    auto panel = makePanel (0);
    // Uses the middle editor size so the label has real bounds to click.
    panel->setSize (772, 151);
    auto& label = panel->getKnob (Knob::precisionKnob).getValueLabel();
    SyntheticMouse mouse (*panel);

    // The click opens the inner label's text editor, and typeAndReturn commits 25.
    mouse.click (label.getValueLabel(), { 5, 5 });
    auto* field = label.getValueLabel().getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    typeAndReturn (*field, "25");

    // The stored value is mirrored, 100 − 25 = 75, while the label shows the typed 25%.
    EXPECT_FLOAT_EQ (realValue (parameter (0, Offset::precision)), 75.0f);
    EXPECT_EQ (shown (panel->getKnob (Knob::precisionKnob)), "25%");
}

TEST_F (KnobBlockTest, TransposeRestsUnturnedAtItsDefaultAndStepsBySemitones)
{
    setReal (parameter (0, Offset::transpos), 0.0f);
    auto panel = makePanel (0);
    panel->setSize (772, 151);
    auto& block = panel->getKnob (Knob::transposeKnob);
    EXPECT_EQ (shown (block), "0");
    // At the default 0 the knob image carries an identity transform, so it is drawn unrotated.
    EXPECT_TRUE (block.getKnob().getKnobDrawable()->getTransform().isIdentity());

    SyntheticMouse mouse (*panel);
    const juce::Point<int> centre { 17, 17 };
    // Dragging up 4 px from the knob centre raises the value by one semitone to 1. Then 8 px down
    // in two steps lowers it by two, to −1. Each drag is one gesture, giving two begins and two
    // ends.
    mouse.dragBy (block.getKnob(), centre, { -4 });
    EXPECT_EQ (shown (block), "1");
    mouse.dragBy (block.getKnob(), centre, { 4, 4 });
    EXPECT_EQ (shown (block), "-1");
    EXPECT_EQ (begins (parameter (0, Offset::transpos)), 2);
    EXPECT_EQ (ends (parameter (0, Offset::transpos)), 2);
}

TEST_F (KnobBlockTest, AThemeChangeGivesEveryPersonKnobASeparateNewImage)
{
    std::vector<std::unique_ptr<PersonKnobsComponent>> panels;
    for (int person = 0; person < ParameterIndex::personCount; ++person)
        panels.push_back (makePanel (person));

    for (const int theme : { 0, 3, 5 })
    {
        SCOPED_TRACE ("theme " + std::to_string (theme));
        if (theme == 0)
            themes.updateTheme(); // the editor's first notification
        else
            setTheme (theme);

        // Collects every knob image pointer across all panels. The expected 35 is five columns for
        // each panel, so no two knobs may share an image.
        std::set<const juce::Drawable*> images;
        for (auto& panel : panels)
        {
            for (const auto knob : columns)
            {
                const auto* image = panel->getKnobImage (knob);
                ASSERT_NE (image, nullptr);
                EXPECT_EQ (panel->getKnob (knob).getKnob().getKnobDrawable(), image) << "the knob turns the image its panel owns";
                EXPECT_EQ (image->getDrawableBounds(), juce::Rectangle<float> (45.0f, 45.0f)) << "the theme's knob";
                images.insert (image);
            }
        }
        EXPECT_EQ (images.size(), 35u);
        EXPECT_EQ (themes.getImages().getKnobImage(), nullptr) << "the theme's knob slot is handed out";
    }
}

TEST_F (KnobBlockTest, BlocksTakeTheThemesColoursAtTheFirstNotification)
{
    // Theme 4 is set before the panel exists; the blocks only take its colours with the later
    // updateTheme.
    setTheme (4);
    auto panel = makePanel (0);
    panel->setSize (772, 151);
    themes.updateTheme();

    const auto& colours = themes.getColours();
    for (const auto knob : columns)
    {
        auto& block = panel->getKnob (knob);
        EXPECT_EQ (block.getCaption().findColour (juce::Label::textColourId), colours.getColour0());
        EXPECT_EQ (block.getValueLabel().getValueLabel().findColour (juce::Label::textColourId), colours.getColour0());
        EXPECT_EQ (block.getArc().getColour1(), colours.getColour0());
        // The arc's second colour is colour0 darkened by 0.35. The value label's editor text uses
        // colour0 and its highlight colour1.
        EXPECT_EQ (block.getArc().getColour2(), colours.getColour0().darker (0.35f));
        EXPECT_EQ (block.getValueLabel().editorTextColour, colours.getColour0());
        EXPECT_EQ (block.getValueLabel().editorHighlightColour, colours.getColour1());
    }

    // The bracket under Detune and Precision, in colour 2: the bar and both ticks.
    const auto snapshot = panel->createComponentSnapshot (panel->getLocalBounds());
    // At 772 × 151 two points lie on the bar at row 138, and row 133 holds a tick at x 183 and
    // another at x 399.
    for (const auto& [x, y] : { std::pair { 183, 138 }, { 300, 138 }, { 399, 133 }, { 183, 133 } })
        EXPECT_TRUE (sameColour (snapshot.getPixelAt (x, y), colours.getColour2())) << x << ", " << y;
    EXPECT_FALSE (sameColour (snapshot.getPixelAt (300, 133), colours.getColour2())) << "nothing between the ticks";
}

TEST_F (KnobBlockTest, TheAmbientKnobHasItsOwnLayoutAndShowsNoValueText)
{
    auto* ambient = parameter (ParameterIndex::reverbAmbient);
    setNormalised (ambient, 0.25f);
    // The ambient knob is given an image directly; the test keeps that image alive in its
    // unique_ptr for the knob's lifetime.
    auto image = EditorResources::createStartingKnobImage();
    AmbientKnob knob (image.get(), ambient, &themes);
    knob.setSize (90, 100);

    EXPECT_EQ (knob.getArc().getBounds(), Bounds (0, 12, 90, 100));
    EXPECT_EQ (knob.getKnob().getBounds(), Bounds (25, 42, 40, 40));
    EXPECT_EQ (knob.getCaption().getBounds(), Bounds (0, 4, 90, 20));
    EXPECT_EQ (knob.getCaption().getText(), "Ambient");
    // The value label gets empty bounds, so no value text is visible, yet 0.25 still shows as 25%
    // in its text.
    EXPECT_TRUE (knob.getValueLabel().getBounds().isEmpty());
    EXPECT_EQ (knob.getValueLabel().getValueLabel().getText(), "25%") << "the label still follows the parameter";

    const auto newImage = EditorResources::createStartingKnobImage();
    // setKnobImage replaces the drawable the inner knob turns.
    knob.setKnobImage (newImage.get());
    EXPECT_EQ (knob.getKnob().getKnobDrawable(), newImage.get());
}

TEST_F (KnobBlockTest, TheAmbientArcDimsWhileTheKnobOrItsPanelIsDisabled)
{
    setTheme (3);
    auto image = EditorResources::createStartingKnobImage();
    // A plain parent component lets the test disable the knob through its panel rather than
    // directly.
    juce::Component panel;
    panel.setSize (90, 100);
    AmbientKnob knob (image.get(), parameter (ParameterIndex::reverbAmbient), &themes);
    knob.setSize (90, 100);
    panel.addAndMakeVisible (knob);
    themes.updateTheme();

    const auto& colours = themes.getColours();
    // Disabled expects colour1 and enabled colour0, with the arc's second colour being that tone
    // darkened by 0.35.
    const std::pair<bool, juce::Colour> cases[] = { { false, colours.getColour1() }, { true, colours.getColour0() } };
    for (const auto& [enabled, colour] : cases)
    {
        // Nothing paints: the change itself picks the arc's tone, and a theme change keeps it.
        panel.setEnabled (enabled);
        // The first pass checks the arc right after setEnabled. The updateTheme at the end of that
        // pass feeds the second pass, which must find the same tone.
        for (const auto* step : { "enablement changed", "theme changed" })
        {
            SCOPED_TRACE (step);
            EXPECT_EQ (knob.getArc().getColour1(), colour);
            EXPECT_EQ (knob.getArc().getColour2(), colour.darker (0.35f));
            themes.updateTheme();
        }
    }
    // The ambient caption uses colour2, unlike the person blocks, whose captions take colour0.
    EXPECT_EQ (knob.getCaption().findColour (juce::Label::textColourId), colours.getColour2());
}
