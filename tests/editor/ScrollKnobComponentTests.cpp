/*
 * Tests a knob that turns a drawable image in response to vertical mouse drags and writes its
 * parameter. makeKnob builds a 35×35 knob over a shared starting-knob Drawable with a 280.5-degree
 * sweep, and the tests read that Drawable's transform directly. Dragging up raises the value by
 * pixels × sensitivity / sweep, with sensitivity chosen by the button (0.0625 or 0.00025 rad per
 * pixel, judged from the expected values). Other tests cover double-click defaults, stepped mode
 * carrying a remainder across presses, begin/end pairing when the knob is disabled or destroyed
 * mid-drag, and host changes moving the angle.
 */
#include "ControlFixture.h"

#include "editor/theme/EditorResources.h"
#include "editor/widgets/ScrollKnobComponent.h"

namespace
{
    constexpr float sweepDegrees = 280.5f;
    // 280.5 × π/180, written out so expected values can divide by it.
    constexpr float sweep = 4.8956485f; // radians
    // The middle of the 35×35 knob.
    const juce::Point<int> centre { 17, 17 };

    class ScrollKnobTest : public ControlFixture
    {
    protected:
        std::unique_ptr<ScrollKnobComponent> makeKnob (juce::RangedAudioParameter* p, float defaultValue = 0.0f)
        {
            // The raw pointer stays owned by the fixture's image member, which outlives any knob
            // made in a test body.
            auto knob = std::make_unique<ScrollKnobComponent> (image.get(), p, defaultValue, sweepDegrees);
            knob->setSize (35, 35);
            return knob;
        }

        std::unique_ptr<juce::Drawable> image = EditorResources::createStartingKnobImage();
        juce::RangedAudioParameter* detune = parameter (0, Offset::detune);
        juce::RangedAudioParameter* transpos = parameter (0, Offset::transpos);
    };
}

TEST_F (ScrollKnobTest, DraggingTurnsByTheButtonsSensitivityAndClampsAtTheEnds)
{
    struct Case
    {
        const char* name;
        float start;
        juce::ModifierKeys buttons;
        std::initializer_list<int> steps; // pixels per drag event, negative is upwards
        std::vector<float> written;
    };

    const auto left = SyntheticMouse::left(), right = SyntheticMouse::right();
    // Left: 10 px × 0.0625 = 0.625 rad, about 0.128 of the 4.896 rad sweep. Right uses 0.00025 rad
    // per pixel. Past either end each event writes the clamped 1 or 0 again. With no vertical
    // movement nothing is written, though a gesture still begins and ends.
    const Case cases[] = {
        { "10 px up, left button", 0.0f, left, { -10 }, { 10.0f * 0.0625f / sweep } },
        { "10 px up, right button", 0.0f, right, { -10 }, { 10.0f * 0.00025f / sweep } },
        { "down from the middle", 0.5f, left, { 4, 4 }, { 0.5f - 4.0f * 0.0625f / sweep, 0.5f - 8.0f * 0.0625f / sweep } },
        { "past the top keeps writing 1", 0.9f, left, { -20, -10 }, { 1.0f, 1.0f } },
        { "past the bottom keeps writing 0", 0.1f, left, { 20, 10 }, { 0.0f, 0.0f } },
        { "no vertical movement", 0.3f, left, { 0 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto knob = makeKnob (detune);
        SyntheticMouse mouse (*knob);
        setNormalised (detune, c.start);
        recorder.clear();

        mouse.press (*knob, centre, c.buttons);
        auto at = centre;
        for (const int dy : c.steps)
            mouse.drag (*knob, at += juce::Point<int> (1, dy)); // sideways too, so that every step is an event
        mouse.release (*knob, at);

        const auto written = recorder.values (detune);
        // ASSERT, so the loop below never reads past the shorter list.
        ASSERT_EQ (written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_NEAR (written[i], c.written[i], 1.0e-5f);
        // One press and release makes exactly one gesture, and the angle tracks the stored value
        // times the sweep.
        EXPECT_EQ (begins (detune), 1);
        EXPECT_EQ (ends (detune), 1);
        EXPECT_NEAR (knob->getAngle(), detune->getValue() * sweep, 1.0e-5f);
    }
}

TEST_F (ScrollKnobTest, APressWithTheMiddleButtonAloneKeepsTheLastSensitivity)
{
    auto knob = makeKnob (detune);
    SyntheticMouse mouse (*knob);

    // Right selects fine and left normal; a middle press alone leaves whichever was chosen last.
    const std::pair<juce::ModifierKeys, float> presses[] = {
        { SyntheticMouse::right(), ScrollKnobComponent::fineSensitivity },
        { SyntheticMouse::middle(), ScrollKnobComponent::fineSensitivity },
        { SyntheticMouse::left(), ScrollKnobComponent::normalSensitivity },
        { SyntheticMouse::middle(), ScrollKnobComponent::normalSensitivity },
    };
    for (const auto& [buttons, sensitivity] : presses)
    {
        mouse.click (*knob, centre, buttons);
        EXPECT_EQ (knob->getSensitivity(), sensitivity);
    }
}

TEST_F (ScrollKnobTest, ADoubleClickSetsTheDefaultWithOneGesturePerPress)
{
    // Each knob is given its parameter's default as a normalised value.
    const struct
    {
        juce::RangedAudioParameter* parameter;
        float defaultValue;
    } cases[] = { { transpos, 0.5f }, { parameter (0, Offset::loudness), 0.5f }, { parameter (ParameterIndex::dryWet), 0.5f },
                  { detune, 0.0f }, { parameter (0, Offset::startDelay), 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter->getName (30).toStdString());
        auto knob = makeKnob (c.parameter, c.defaultValue);
        SyntheticMouse mouse (*knob);
        setNormalised (c.parameter, 0.75f);
        recorder.clear();

        // Two presses: both begin and end a gesture, and the second one sets the default.
        mouse.doubleClick (*knob, centre);

        EXPECT_FLOAT_EQ (c.parameter->getValue(), c.defaultValue);
        EXPECT_EQ (recorder.values (c.parameter).size(), 1u) << "only the second press writes";
        EXPECT_EQ (begins (c.parameter), 2);
        EXPECT_EQ (ends (c.parameter), 2);
        EXPECT_FALSE (knob->isDragging());
    }
}

TEST_F (ScrollKnobTest, SteppedModeGathersDragIntoWholeSemitonesAcrossReleases)
{
    // In stepped mode a step is sweep / 24, about 0.204 rad. A real value of 0 is 12/24
    // normalised, so one step up lands on 13/24.
    auto knob = makeKnob (transpos, 0.5f);
    knob->setStepped();
    SyntheticMouse mouse (*knob);
    setReal (transpos, 0.0f);
    recorder.clear();

    // 2 px is 0.125 rad, below the step of sweep / 24 = 0.204 rad: nothing is written.
    mouse.press (*knob, centre);
    mouse.drag (*knob, centre + juce::Point<int> (0, -2));
    EXPECT_TRUE (recorder.values (transpos).empty());
    EXPECT_EQ (realValue (transpos), 0.0f);

    // 0.25 rad gathered: one semitone up, 0.046 rad kept.
    mouse.drag (*knob, centre + juce::Point<int> (0, -4));
    mouse.release (*knob, centre + juce::Point<int> (0, -4));
    EXPECT_EQ (realValue (transpos), 1.0f);
    EXPECT_NEAR (transpos->getValue(), 13.0f / 24.0f, 1.0e-6f);

    // The kept 0.046 rad plus 3 px (0.1875 rad) pass a step; 3 px alone would not.
    mouse.press (*knob, centre);
    mouse.drag (*knob, centre + juce::Point<int> (0, -2));
    EXPECT_EQ (realValue (transpos), 1.0f);
    mouse.drag (*knob, centre + juce::Point<int> (0, -3));
    mouse.release (*knob, centre + juce::Point<int> (0, -3));
    EXPECT_EQ (realValue (transpos), 2.0f);

    // Downwards the same way: 4 px down steps once, back to one semitone.
    mouse.dragBy (*knob, centre, { 4 });
    EXPECT_EQ (realValue (transpos), 1.0f);
    // Every begin in the sequence has its end.
    EXPECT_EQ (total (Kind::begin), total (Kind::end));
}

TEST_F (ScrollKnobTest, AKnobInADisabledParentIgnoresTheMouse)
{
    // A disabled parent makes the child count as disabled too, since JUCE checks the parents.
    juce::Component parent;
    parent.setSize (35, 35);
    auto knob = makeKnob (detune);
    parent.addAndMakeVisible (*knob);
    // Events are routed from the parent down to the knob, as in a real hierarchy.
    SyntheticMouse mouse (parent);
    setNormalised (detune, 0.4f);
    parent.setEnabled (false);
    recorder.clear();

    mouse.dragBy (*knob, centre, { -10, -10 });
    mouse.doubleClick (*knob, centre);

    EXPECT_FLOAT_EQ (detune->getValue(), 0.4f);
    EXPECT_EQ (total (Kind::value), 0);
    EXPECT_EQ (total (Kind::begin), 0);
    EXPECT_EQ (total (Kind::end), 0);
    EXPECT_FALSE (knob->isDragging());
}

TEST_F (ScrollKnobTest, EveryGestureThatBeganEndsExactlyOnce)
{
    enum class Action { disableMidDrag, pressDisabledReleaseEnabled, destroyMidDrag };
    const std::pair<Action, const char*> cases[] = {
        { Action::disableMidDrag, "disabled during the drag" },
        { Action::pressDisabledReleaseEnabled, "pressed while disabled, released enabled" },
        { Action::destroyMidDrag, "destroyed during the drag" },
    };

    for (const auto& [action, name] : cases)
    {
        SCOPED_TRACE (name);
        auto knob = makeKnob (detune);
        auto mouse = std::make_unique<SyntheticMouse> (*knob);
        setNormalised (detune, 0.2f);
        recorder.clear();

        if (action == Action::pressDisabledReleaseEnabled)
            knob->setEnabled (false);

        mouse->press (*knob, centre);
        mouse->drag (*knob, centre + juce::Point<int> (0, -5));
        const auto afterFirstDrag = detune->getValue();

        if (action == Action::disableMidDrag)
        {
            knob->setEnabled (false);
            mouse->drag (*knob, centre + juce::Point<int> (0, -15));
            EXPECT_EQ (detune->getValue(), afterFirstDrag) << "a disabled knob does not turn";
        }
        if (action == Action::pressDisabledReleaseEnabled)
            knob->setEnabled (true);

        if (action == Action::destroyMidDrag)
        {
            // The mouse, which was built on the knob, goes first; destroying the knob mid-drag
            // must still end its gesture.
            mouse.reset();
            knob.reset();
        }
        else
        {
            mouse->release (*knob, centre);
            EXPECT_FALSE (knob->isDragging());
        }

        // A press on a disabled knob begins nothing, so enabling it before the release adds
        // neither a begin nor an end.
        const int expectedGestures = action == Action::pressDisabledReleaseEnabled ? 0 : 1;
        EXPECT_EQ (begins (detune), expectedGestures);
        EXPECT_EQ (ends (detune), expectedGestures);
    }
}

TEST_F (ScrollKnobTest, OnlyAPressOnAnEnabledKnobBeginsADrag)
{
    // The ambient knob is disabled while no room is chosen; automation or a restore can enable
    // it while the button is still held from a press that began nothing.
    auto knob = makeKnob (detune);
    SyntheticMouse mouse (*knob);
    setNormalised (detune, 0.2f);
    // This leaves a stale last y that a later drag must not reuse.
    mouse.dragBy (*knob, centre, { -20 }); // an earlier drag leaves its last y behind
    knob->setEnabled (false);
    recorder.clear();

    // Pressed while disabled, then enabled and dragged 10 px up: none of it may write.
    mouse.press (*knob, centre + juce::Point<int> (0, 10));
    knob->setEnabled (true);
    mouse.drag (*knob, centre + juce::Point<int> (1, 10));
    mouse.drag (*knob, centre + juce::Point<int> (2, 0));
    mouse.release (*knob, centre + juce::Point<int> (2, 0));

    EXPECT_EQ (total (Kind::value), 0);
    EXPECT_EQ (total (Kind::begin), 0);
    EXPECT_EQ (total (Kind::end), 0);
    EXPECT_FALSE (knob->isDragging());

    // The next press on the enabled knob drags from where it was pressed.
    const auto before = detune->getValue();
    // A fresh press measures from its own y, so the value rises by exactly 4 px × 0.0625 / sweep.
    mouse.dragBy (*knob, centre, { -4 });
    ASSERT_EQ (recorder.values (detune).size(), 1u);
    EXPECT_NEAR (detune->getValue(), before + 4.0f * 0.0625f / sweep, 1.0e-5f);
    EXPECT_EQ (begins (detune), 1);
    EXPECT_EQ (ends (detune), 1);
}

TEST_F (ScrollKnobTest, ChangesFromElsewhereTurnTheKnobUnlessADragIsInProgress)
{
    auto knob = makeKnob (detune);
    SyntheticMouse mouse (*knob);

    setNormalised (detune, 0.25f);
    EXPECT_NEAR (knob->getAngle(), 0.25f * sweep, 1.0e-5f);

    // While a drag is in progress, host changes do not move the angle; the release picks up the
    // current value.
    mouse.press (*knob, centre);
    setNormalised (detune, 0.75f);
    EXPECT_NEAR (knob->getAngle(), 0.25f * sweep, 1.0e-5f) << "the drag owns the angle";
    mouse.release (*knob, centre);
    EXPECT_NEAR (knob->getAngle(), 0.75f * sweep, 1.0e-5f) << "the release shows the value the host set during the drag";

    setNormalised (detune, 0.6f);
    EXPECT_NEAR (knob->getAngle(), 0.6f * sweep, 1.0e-5f);
}

TEST_F (ScrollKnobTest, TheImageTurnsAboutItsCentreFromMinusHalfTheSweep)
{
    // Value 0 turns to -sweep/2, 0.5 to none, and 1 to +sweep/2, about the image's centre.
    const std::pair<float, float> cases[] = { { 0.0f, -sweep / 2.0f }, { 0.5f, 0.0f }, { 1.0f, sweep / 2.0f } };
    for (const auto& [value, rotation] : cases)
    {
        SCOPED_TRACE (value);
        setNormalised (detune, value);
        auto knob = makeKnob (detune);

        const auto centreOfImage = image->getLocalBounds().toFloat().getCentre();
        const auto expected = juce::AffineTransform::rotation (rotation, centreOfImage.x, centreOfImage.y);
        const auto actual = image->getTransform();
        // Compares the transform entries listed within 1e-4.
        for (const auto& [a, b] : { std::pair { actual.mat00, expected.mat00 }, { actual.mat01, expected.mat01 },
                                    { actual.mat02, expected.mat02 }, { actual.mat10, expected.mat10 } })
            EXPECT_NEAR (a, b, 1.0e-4f);
    }
}

TEST_F (ScrollKnobTest, WithoutAnImageItPaintsNothingAndStillWrites)
{
    // No image at all: painting must draw nothing and dragging must still write.
    ScrollKnobComponent knob (nullptr, detune, 0.0f, sweepDegrees);
    knob.setSize (35, 35);
    SyntheticMouse mouse (knob);
    setNormalised (detune, 0.0f);

    const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds());
    // Every pixel stays fully transparent.
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x)
            ASSERT_EQ (snapshot.getPixelAt (x, y).getAlpha(), 0);

    mouse.dragBy (knob, centre, { -10 });
    // Ten pixels up still writes 10 × 0.0625 / sweep, about 0.128.
    EXPECT_NEAR (detune->getValue(), 10.0f * 0.0625f / sweep, 1.0e-5f);
}
