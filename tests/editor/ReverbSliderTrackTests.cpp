/*
 * Tests SaldenoSimpleVerticalSlider on its own: a Length track and a Decay track limited by
 * Length, placed in a plain panel with a theme manager on a real processor. dragThumb presses at
 * the thumb's centre and drags in two steps in window coordinates. The tests check the thumb's
 * pixel position, the value written, what the GestureRecorder heard, how a disabled track behaves,
 * and that every gesture that begins also ends when a drag is cut short by disabling, by
 * destroying the thumb or by a second press.
 */
#include <gtest/gtest.h>

#include "editor/preset_strip/SaldenoSimpleVerticalSlider.h"
#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    // A Length and a Decay track (Decay limited by Length) on a real processor, in a panel.
    struct SliderTrack : testing::Test
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        GestureRecorder host { processor };
        juce::Component window;
        juce::Component panel;
        std::unique_ptr<ThemeManager> themes;
        std::unique_ptr<SaldenoSimpleVerticalSlider> length, decay;
        std::vector<float> dragged;

        SliderTrack()
        {
            // The theme manager is built on the window with the processor's changeColour
            // parameter, and the tracks are given it by raw pointer.
            themes = std::make_unique<ThemeManager> (&window, &parameter (ParameterIndex::changeColour));
            window.setSize (400, 200);
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 400, 200);

            length = std::make_unique<SaldenoSimpleVerticalSlider> (&parameter (ParameterIndex::reverbLength), themes.get());
            decay = std::make_unique<SaldenoSimpleVerticalSlider> (&parameter (ParameterIndex::reverbDecay), themes.get());
            // Decay's travel is scaled by the current value of the Length parameter, so Decay
            // reaches its full value at Length's position.
            decay->setLimited();
            decay->setLimitParameter (&parameter (ParameterIndex::reverbLength));
            panel.addAndMakeVisible (*length);
            panel.addAndMakeVisible (*decay);
            length->setBounds (10, 20, 201, 17);
            decay->setBounds (10, 80, 201, 17);
            // Records each value the thumb reports while it is dragged; the parameter does not
            // change until the release, so this is the only way to see the dragged value.
            length->setThumbValueCallback ([this] (float v) { dragged.push_back (v); });
            themes->updateTheme();
            host.clear();
        }

        // The tracks are destroyed before the theme manager they point to.
        ~SliderTrack() override
        {
            length.reset();
            decay.reset();
            themes.reset();
        }

        juce::RangedAudioParameter& parameter (int index) { return *processor.getParameterList()->at ((size_t) index); }
        juce::RangedAudioParameter& lengthParameter() { return parameter (ParameterIndex::reverbLength); }
        juce::RangedAudioParameter& decayParameter() { return parameter (ParameterIndex::reverbDecay); }

        // Takes a normalised 0..1 value, not a value in the parameter's own units.
        void set (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (v); }


        // Drags a thumb by dx pixels from its middle.
        void dragThumb (SyntheticMouse& mouse, SaldenoSimpleVerticalSlider& track, int dx, bool release = true)
        {
            // Positions in the window's coordinates: the thumb moves under the mouse.
            auto& thumb = track.getThumb();
            const auto start = window.getLocalPoint (&thumb, thumb.getLocalBounds().getCentre());
            mouse.press (window, start);
            // Two drag steps, half the distance then all of it; dx / 2 is integer division, so 47
            // steps to 23 first.
            mouse.drag (window, start.translated (dx / 2, 0));
            mouse.drag (window, start.translated (dx, 0));
            if (release)
                mouse.release (window, start.translated (dx, 0));
        }
    };
}

TEST_F (SliderTrack, ThumbTravelAndValueInBothModes)
{
    // The thumb is 14 wide on a 201 track: it travels 187 pixels.
    struct Case { const char* name; bool limitedTrack; float limit; float from; int dx; int thumbX; float value; };
    const Case cases[] = {
        { "normal, past the right end", false, 1.0f, 0.2f, 400, 187, 1.0f },
        { "normal, past the left end", false, 1.0f, 0.8f, -400, 0, 0.0f },
        { "limited to half, past the right end", true, 0.5f, 0.0f, 400, 93, 1.0f },
        { "limited to half, half of its travel", true, 0.5f, 0.0f, 47, 47, 47.0f / 93.5f },
        { "limited to nothing", true, 0.0f, 0.0f, 100, 0, 0.0f },
    };

    SyntheticMouse mouse (window);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& track = c.limitedTrack ? *decay : *length;
        auto& target = c.limitedTrack ? decayParameter() : lengthParameter();
        // Decay cases set Length to the case's limit; Length cases set it to 1.
        set (lengthParameter(), c.limitedTrack ? c.limit : 1.0f);
        set (target, c.from);
        host.clear();

        dragThumb (mouse, track, c.dx);

        EXPECT_EQ (track.getThumb().getX(), c.thumbX);
        // Half of the limited travel is 47 of 93.5 pixels, a value of about 0.503; past the right
        // end a limited track still reaches 1.
        EXPECT_NEAR (target.getValue(), c.value, 0.006f);
        EXPECT_NEAR (track.getThumb().getValue(), c.value, 0.006f);
    }
}

TEST_F (SliderTrack, ADragWritesOnceOnReleaseInsideOneGesture)
{
    set (lengthParameter(), 0.25f);
    host.clear();
    SyntheticMouse mouse (window);

    dragThumb (mouse, *length, 60, false);
    // With no release, neither the parameter nor the host has seen the drag yet.
    EXPECT_FLOAT_EQ (lengthParameter().getValue(), 0.25f);
    EXPECT_TRUE (host.values (&lengthParameter()).empty());
    ASSERT_FALSE (dragged.empty());
    // 60 of 187 pixels adds about 0.321, so the dragged value is about 0.571.
    EXPECT_NEAR (dragged.back(), 0.25f + 60.0f / 187.0f, 0.006f);
    EXPECT_FLOAT_EQ (length->getValue(), 0.25f) << "the track shows the dragged value only through its owner";

    // Automation meanwhile moves neither the thumb nor the dragged value.
    const auto thumbX = length->getThumb().getX();
    set (lengthParameter(), 0.9f);
    EXPECT_EQ (length->getThumb().getX(), thumbX);

    // The release writes the last dragged value inside one begin and end pair.
    mouse.release (length->getThumb(), {});
    EXPECT_NEAR (lengthParameter().getValue(), dragged.back(), 1.0e-6f);
    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, &lengthParameter()), 1);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end, &lengthParameter()), 1);
    EXPECT_TRUE (host.gesturesPairedAroundValues (&lengthParameter()));
    // Two values: the automation's 0.9 during the drag, then the dragged value on release.
    EXPECT_EQ (host.values (&lengthParameter()).size(), 2u); // the automation, then the release
}

TEST_F (SliderTrack, TrackClicksSetTheValueTheHostHears)
{
    // The fill's travel runs from 7.035 to 193.965 (half a thumb in from each end).
    struct Case { bool limitedTrack; float limit; int x; float expected; };
    const Case cases[] = {
        { false, 1.0f, 0, 0.0f },         // left of the travel
        { false, 1.0f, 200, 1.0f },       // right of it
        { false, 1.0f, 100, 0.4973f },
        { true, 0.5f, 101, 1.0f },        // right of the limit
        { true, 0.5f, 54, 0.5025f },
        { true, 0.5f, 2, 0.0f },
    };

    SyntheticMouse mouse (window);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        set (lengthParameter(), c.limit);
        auto& track = c.limitedTrack ? *decay : *length;
        auto& target = c.limitedTrack ? decayParameter() : lengthParameter();
        set (target, 0.3f);
        host.clear();

        mouse.click (track, { c.x, 2 });

        EXPECT_NEAR (target.getValue(), c.expected, 1.0e-3f);
        const auto heard = host.values (&target);
        ASSERT_EQ (heard.size(), 1u);
        EXPECT_NEAR (heard[0], c.expected, 1.0e-3f);
        // The heard value must stay in 0..1 even when the click lies outside the travel.
        EXPECT_GE (heard[0], 0.0f);
        EXPECT_LE (heard[0], 1.0f);
        EXPECT_EQ (host.count (GestureRecorder::Kind::begin, &target), 1) << "the click is one gesture";
        EXPECT_TRUE (host.gesturesPairedAroundValues (&target));
    }
}

TEST_F (SliderTrack, ADisabledTrackIgnoresTheMouseAndPaintsDisabled)
{
    set (lengthParameter(), 0.5f);
    // Disabling the panel disables the tracks inside it.
    panel.setEnabled (false);
    host.clear();
    SyntheticMouse mouse (window);

    mouse.click (*length, { 150, 2 });
    dragThumb (mouse, *length, 50);
    EXPECT_FLOAT_EQ (lengthParameter().getValue(), 0.5f);
    EXPECT_TRUE (host.events().empty());
    EXPECT_TRUE (host.noGestures());

    const auto fill = length->getFillBounds();
    const auto snapshot = length->createComponentSnapshot (length->getLocalBounds());
    // A pixel 20 left of the fill's centre must be painted in the theme's colour 1.
    EXPECT_EQ (snapshot.getPixelAt ((int) fill.getCentreX() - 20, (int) fill.getCentreY()), themes->getColours().getColour1());
}

TEST_F (SliderTrack, AReleaseAlwaysFinishesADragThatBegan)
{
    set (lengthParameter(), 0.2f);
    host.clear();
    SyntheticMouse mouse (window);

    // Automation sets the reverb type to none mid-drag, which disables the panel.
    dragThumb (mouse, *length, 40, false);
    // Disabling mid-drag stands for automation switching the reverb type to None.
    panel.setEnabled (false);
    mouse.release (length->getThumb(), {});

    EXPECT_FALSE (length->getThumb().isDragging());
    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, &lengthParameter()), 1);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end, &lengthParameter()), 1);
    EXPECT_TRUE (host.gesturesPairedAroundValues (&lengthParameter()));
    // The release still writes the dragged value: 0.2 + 40 / 187 ≈ 0.414.
    EXPECT_NEAR (lengthParameter().getValue(), 0.2f + 40.0f / 187.0f, 0.006f);

    // The thumb follows its parameter again.
    set (lengthParameter(), 1.0f);
    // After the drag ends the thumb moves with the parameter again: at 1 it sits at 187, the end
    // of its travel.
    EXPECT_EQ (length->getThumb().getX(), 187);
}

TEST_F (SliderTrack, AThumbGoneMidDragEndsItsGesture)
{
    SyntheticMouse mouse (window);
    dragThumb (mouse, *length, 30, false);
    // Destroying the track mid-drag must end the gesture it opened.
    length.reset();
    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, &lengthParameter()), 1);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end, &lengthParameter()), 1);
    EXPECT_TRUE (host.gesturesPairedAroundValues (&lengthParameter()));
}

TEST_F (SliderTrack, APressThatFollowsNoReleaseOpensNoSecondGesture)
{
    // A host or window system can lose a release; the next press continues the open drag.
    using namespace MouseEvents;
    auto& thumb = length->getThumb();
    const auto at = thumb.getScreenBounds().getCentre();
    press (thumb, at);
    press (thumb, at);
    release (thumb, at);

    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, &lengthParameter()), 1);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end, &lengthParameter()), 1);
    EXPECT_TRUE (host.gesturesPairedAroundValues (&lengthParameter()));
    EXPECT_FALSE (thumb.isDragging());
}

TEST_F (SliderTrack, DecayFollowsTheLengthLimit)
{
    set (decayParameter(), 0.5f);
    set (lengthParameter(), 1.0f);
    EXPECT_FLOAT_EQ (decay->getLimit(), 1.0f);
    const auto fullFill = decay->getFillBounds();

    set (lengthParameter(), 0.5f);
    EXPECT_FLOAT_EQ (decay->getLimit(), 0.5f);
    // Decay's thumb sits at its value times the limited travel: 187 × 0.5 × 0.5 = 46.75, drawn at
    // 46.
    EXPECT_EQ (decay->getThumb().getX(), (int) (187.0f * 0.5f * 0.5f));

    // The fill runs from the thumb to the end of the shortened travel.
    const auto halfFill = decay->getFillBounds();
    // The fill starts at the thumb, 7.035 + 0.25 × 186.93 ≈ 53.77, and ends at the limit, 7.035 +
    // 0.5 × 186.93 ≈ 100.5; at full length it ends at 193.965.
    EXPECT_NEAR (halfFill.getX(), 7.035f + 0.5f * 0.5f * 186.93f, 0.01f);
    EXPECT_NEAR (halfFill.getRight(), 7.035f + 0.5f * 186.93f, 0.01f);
    EXPECT_NEAR (fullFill.getRight(), 194.0f - 0.035f, 0.01f);
}
