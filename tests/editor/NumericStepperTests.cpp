/*
 * Tests the numeric stepper bound to the processor's reverb type parameter. The fixture builds the
 * processor, a GestureRecorder host watching it, and a window whose panel holds the stepper with
 * theme colours applied. Each test sets the type through setType or clicks an arrow with
 * SyntheticMouse. It then checks the shown index and name, whether the panel is enabled, and the
 * values and gestures the host recorded.
 */
#include <gtest/gtest.h>

#include "editor/preset_strip/SaldenoNumericStepper.h"
#include "editor/theme/ThemeManager.h"
#include "parameters/ReverbTypeNames.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    struct ReverbTypeStepper : testing::Test
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        GestureRecorder host { processor };
        juce::Component window;
        juce::Component panel;
        std::unique_ptr<ThemeManager> themes;
        std::unique_ptr<SaldenoNumericStepper> stepper;

        ReverbTypeStepper()
        {
            // The theme manager is created before the stepper because the stepper's constructor is
            // given its pointer.
            themes = std::make_unique<ThemeManager> (&window, processor.getParameterList()->at (ParameterIndex::changeColour));
            window.setSize (400, 200);
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 268, 101);

            // The names are added in reverbTypeNames order, so index n shows the nth name;
            // ownership of the array moves to the stepper.
            auto names = std::make_unique<juce::StringArray>();
            for (const auto* name : reverbTypeNames)
                names->add (name);
            stepper = std::make_unique<SaldenoNumericStepper> (&type(), themes.get(), std::move (names));
            panel.addAndMakeVisible (*stepper);
            stepper->setBounds (0, 0, 268, 28);
            themes->updateTheme();
        }

        ~ReverbTypeStepper() override
        {
            // The stepper, which holds the themes pointer and sits in the panel, goes first. The
            // themes follow, both before the panel, window, host and processor members are
            // destroyed.
            stepper.reset();
            themes.reset();
        }

        juce::RangedAudioParameter& type() { return *processor.getParameterList()->at (ParameterIndex::reverbType); }

        // Turns a type index into the parameter's 0 to 1 value and notifies the host, so the
        // stepper and the recorder both see the change.
        void setType (int t) { type().setValueNotifyingHost (type().convertTo0to1 ((float) t)); }
    };
}

TEST_F (ReverbTypeStepper, ShowsTheTypeByName)
{
    struct Case { int type; const char* name; };
    const Case cases[] = { { 0, "None" }, { 10, "Mellow Chamber" }, { 34, "Warehouse Space" } };

    for (const auto& c : cases)
    {
        setType (c.type);
        EXPECT_EQ (stepper->getIndex(), c.type);
        EXPECT_EQ (stepper->getShownText(), c.name);
    }
}

TEST_F (ReverbTypeStepper, NoneDisablesThePanelWithoutWaitingForAPaint)
{
    setType (5);
    EXPECT_TRUE (panel.isEnabled());

    setType (0);
    // The panel is disabled right after the value change, with no paint in between.
    EXPECT_FALSE (panel.isEnabled());

    // The arrows still work: the user leaves "None" with them.
    SyntheticMouse mouse (window);
    // The recorder is cleared so the only value it holds is the one written by the click.
    host.clear();
    mouse.click (stepper->getNextButton());
    // Next from index 0 goes to index 1.
    EXPECT_EQ (stepper->getShownText(), "Cozy Hall");
    EXPECT_TRUE (panel.isEnabled());
    ASSERT_EQ (host.values (&type()).size(), 1u);
}

TEST_F (ReverbTypeStepper, ArrowsStopAtTheEnds)
{
    struct Case { int from; bool next; int to; };
    // The cases cover both ends holding (0 back, 34 forward), stepping onto each end (33 to 34, 1
    // to 0), and an ordinary step (10 to 11).
    const Case cases[] = { { 0, false, 0 }, { 34, true, 34 }, { 33, true, 34 }, { 1, false, 0 }, { 10, true, 11 } };

    SyntheticMouse mouse (window);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        setType (c.from);
        host.clear();
        mouse.click (c.next ? stepper->getNextButton() : stepper->getPreviousButton());
        EXPECT_EQ (stepper->getIndex(), c.to);
        // The value is written even when it stays, inside one gesture: a host records in touch
        // or latch mode only what a gesture brackets.
        EXPECT_EQ (host.values (&type()), std::vector<float> { type().convertTo0to1 ((float) c.to) });
        EXPECT_TRUE (host.oneGestureAroundAll ({ &type() }));
    }
}

TEST_F (ReverbTypeStepper, ArrowsSitAtTheEndsMidHeight)
{
    // side = 0.0613 x 268 = 16.43
    EXPECT_EQ (stepper->getPreviousButton().getBounds(), juce::Rectangle<int> (0, 5, 16, 16));
    // Both arrows are 16 px squares at the same height. The previous arrow starts at x 0, and the
    // next arrow spans x 251 to 267.
    EXPECT_EQ (stepper->getNextButton().getBounds(), juce::Rectangle<int> (251, 5, 16, 16));
}
