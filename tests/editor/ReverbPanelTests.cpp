#include <gtest/gtest.h>

#include <thread>

#include "tests/editor/EditorStandIn.h"
#include "tests/editor/ControlFixture.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    // The reverb panel inside the preset strip of an editor stand-in, on a real processor whose
    // audio runs on a thread of its own, as a host's would.
    struct ReverbPanel : testing::Test
    {
        // The processor is declared first so it is built before the recorder and editor that take
        // it and destroyed after them.
        SaldenoStudioTarnholmAudioProcessor processor;
        GestureRecorder host { processor };
        std::unique_ptr<EditorStandIn> editor;

        ReverbPanel()
        {
            editor = std::make_unique<EditorStandIn> (processor);
            // Clearing after the editor is built keeps construction events out of every test's
            // checks.
            host.clear();
        }

        ConvReverbPanel& panel() { return editor->strip->getReverbPanel(); }
        SaldenoVerticalSliderComponent& lengthSlider() { return panel().getLengthSlider(); }
        SaldenoVerticalSliderComponent& decaySlider() { return panel().getDecaySlider(); }
        juce::RangedAudioParameter* parameter (int index) { return processor.getParameterList()->at ((size_t) index); }
        juce::RangedAudioParameter* length() { return parameter (ParameterIndex::reverbLength); }
        juce::RangedAudioParameter* decay() { return parameter (ParameterIndex::reverbDecay); }

        // Takes a value in the parameter's own units, such as -60 or a reverb type number, and
        // converts it to 0..1 before notifying the host.
        void setReal (int index, float value) { parameter (index)->setValueNotifyingHost (parameter (index)->convertTo0to1 (value)); }

        // Reads the text of the inner label that shows the slider's value.
        static juce::String shown (SaldenoVerticalSliderComponent& slider) { return slider.getValueLabel().getValueLabel().getText(); }

        // Chooses a reverb type and lets the engine decode it, with blocks on an audio thread; the
        // engine then tells the panel of the new response on the message thread.
        void decodeReverbType (int type)
        {
            setReal (ParameterIndex::dryWetBypass, -60.0f);
            setReal (ParameterIndex::reverbType, (float) type);

            // prepareToPlay runs on its own thread and is joined, so it finishes before any block
            // is processed.
            std::thread ([this] { processor.prepareToPlay (44100.0, 512); }).join();
            // Each call processes one silent stereo block of 512 samples on a fresh thread and
            // joins it; waitForReverb is given this as its way to move the engine on.
            const auto audioBlock = [this]
            {
                std::thread ([this]
                             {
                                 juce::AudioBuffer<float> block (2, 512);
                                 juce::MidiBuffer midi;
                                 block.clear();
                                 processor.processBlock (block, midi);
                             }).join();
            };
            // ASSERT in a helper returns only from the helper, so a timeout fails the test here
            // while the test body still runs on.
            ASSERT_TRUE (waitForReverb (processor.getReverb(), audioBlock));
            // Runs the calls queued for the message thread, so the panel's update is in place
            // before the test reads its labels.
            MessagePump::deliverPending();
        }

        static void typeInto (SyntheticMouse& mouse, SaldenoVerticalSliderComponent& slider, const juce::String& text)
        {
            auto& label = slider.getValueLabel().getValueLabel();
            // Clicking the value label opens its text editor; without one there is nothing to type
            // into, so the helper stops.
            mouse.click (label);
            auto* field = label.getCurrentTextEditor();
            ASSERT_NE (field, nullptr);
            typeAndReturn (*field, text);
        }
    };
}

TEST_F (ReverbPanel, LayoutAtTheMiddleSize)
{
    EXPECT_EQ (panel().getAmbientKnob().getBounds(), juce::Rectangle<int> (201, 32, 80, 68));
    EXPECT_EQ (panel().getStepper().getBounds(), juce::Rectangle<int> (0, 0, 268, 28));
    EXPECT_EQ (lengthSlider().getBounds(), juce::Rectangle<int> (8, 32, 201, 35));
    EXPECT_EQ (decaySlider().getBounds(), juce::Rectangle<int> (8, 65, 201, 35));

    EXPECT_EQ (lengthSlider().getCaption().getBounds(), juce::Rectangle<int> (0, 0, 60, 14));
    EXPECT_EQ (lengthSlider().getTrack().getBounds(), juce::Rectangle<int> (0, 15, 150, 17));
    EXPECT_EQ (lengthSlider().getValueLabel().getBounds(), juce::Rectangle<int> (150, 19, 50, 10));
    EXPECT_EQ (lengthSlider().getCaption().getText(), "Length");
    EXPECT_EQ (decaySlider().getCaption().getText(), "Decay");
}

TEST_F (ReverbPanel, SlidersShowMillisecondsOfTheDecodedResponse)
{
    setReal (ParameterIndex::reverbLength, 1.0f);
    setReal (ParameterIndex::reverbDecay, 0.0f);
    // Type 0 has no response, so even a Length of 1 shows 0 ms.
    decodeReverbType (0);
    EXPECT_EQ (shown (lengthSlider()), "0 ms");
    EXPECT_EQ (shown (decaySlider()), "0 ms");

    // "Mellow Chamber" is one second long.
    decodeReverbType (10);
    EXPECT_FLOAT_EQ (processor.getImpulseResponseLength()->load(), 1.0f);
    // Length shows its value times the response: 1 of 1000 ms. Decay counts down from Length, so a
    // Decay of 0 shows all 1000 ms.
    EXPECT_EQ (shown (lengthSlider()), "1000 ms");
    EXPECT_EQ (shown (decaySlider()), "1000 ms");

    setReal (ParameterIndex::reverbLength, 0.5f);
    setReal (ParameterIndex::reverbDecay, 0.5f);
    EXPECT_EQ (shown (lengthSlider()), "500 ms");
    // At Length 0.5 and Decay 0.5, Decay shows (1 - 0.5) × 0.5 × 1000 = 250 ms.
    EXPECT_EQ (shown (decaySlider()), "250 ms");
}

TEST_F (ReverbPanel, TypedMillisecondsWithoutAResponseChangeNothing)
{
    SyntheticMouse mouse (*editor);
    setReal (ParameterIndex::reverbType, 5.0f);
    setReal (ParameterIndex::reverbLength, 0.3f);
    // Type 5 was chosen but never decoded, so the response length is still 0.
    ASSERT_EQ (processor.getImpulseResponseLength()->load(), 0.0f);

    typeInto (mouse, lengthSlider(), "500");
    // With no response the typed 500 ms cannot become a value, and Length keeps its 0.3.
    EXPECT_FLOAT_EQ (length()->getValue(), 0.3f);
    EXPECT_EQ (shown (lengthSlider()), "0 ms");

    // With a response but a Length of 0 the Decay text has no milliseconds either.
    decodeReverbType (10);
    setReal (ParameterIndex::reverbLength, 0.0f);
    setReal (ParameterIndex::reverbDecay, 0.2f);
    typeInto (mouse, decaySlider(), "500");
    EXPECT_FLOAT_EQ (decay()->getValue(), 0.2f);

    // And with both, a typed value is taken: 250 of 500 ms mirrored is a Decay of 0.5.
    setReal (ParameterIndex::reverbLength, 0.5f);
    typeInto (mouse, decaySlider(), "250");
    EXPECT_NEAR (decay()->getValue(), 0.5f, 1.0e-6f);
}

TEST_F (ReverbPanel, NoneDisablesEverythingButTheArrows)
{
    SyntheticMouse mouse (*editor);
    const auto& colours = editor->themes->getColours();

    // What the panel shows is set by the change itself, before anything paints: disabled
    // colours are colour 1 of the theme, enabled ones colour 2 on text and colour 0 on the arc.
    auto expectShows = [&] (bool enabled)
    {
        // Colour 1 serves as the disabled colour for the text and the arc alike.
        const auto text = enabled ? colours.getColour2() : colours.getColour1();
        EXPECT_EQ (panel().isEnabled(), enabled);
        for (auto* slider : { &lengthSlider(), &decaySlider() })
        {
            EXPECT_EQ (slider->getCaption().findColour (juce::Label::textColourId), text);
            EXPECT_EQ (slider->getValueLabel().getValueLabel().findColour (juce::Label::textColourId), text);
        }
        EXPECT_EQ (panel().getAmbientKnob().getArc().getColour1(), enabled ? colours.getColour0() : colours.getColour1());
    };

    setReal (ParameterIndex::reverbType, 0.0f);
    EXPECT_EQ (panel().getStepper().getShownText(), "None");
    expectShows (false);

    const auto before = length()->getValue();
    // A click on the disabled Length track must leave the parameter as it was.
    mouse.click (lengthSlider().getTrack(), { 140, 8 });
    EXPECT_EQ (length()->getValue(), before);

    // The stepper's next arrow stays usable while the panel is disabled, and choosing a type
    // enables everything.
    mouse.click (panel().getStepper().getNextButton());
    EXPECT_EQ (panel().getStepper().getShownText(), "Cozy Hall");
    expectShows (true);
}

TEST_F (ReverbPanel, DraggingLengthCarriesDecayAlongUntilTheRelease)
{
    decodeReverbType (10);
    setReal (ParameterIndex::reverbLength, 1.0f);
    setReal (ParameterIndex::reverbDecay, 0.5f);
    host.clear();
    // At Length 1 a Decay of 0.5 shows half of the 1000 ms response.
    ASSERT_EQ (shown (decaySlider()), "500 ms");

    SyntheticMouse mouse (*editor);
    auto& thumb = lengthSlider().getTrack().getThumb();
    auto& decayThumb = decaySlider().getTrack().getThumb();
    const auto decayThumbBefore = decayThumb.getX();
    // The start point is in the editor's coordinates because the thumb moves under the mouse
    // during the drag.
    const auto start = editor->getLocalPoint (&thumb, thumb.getLocalBounds().getCentre());

    // From 1 down to about 0.5: the travel is 150 - 10 = 140 pixels.
    mouse.press (*editor, start);
    mouse.drag (*editor, start.translated (-35, 0));
    mouse.drag (*editor, start.translated (-70, 0));

    // During the drag neither parameter is written; only the shown values move.
    EXPECT_FLOAT_EQ (length()->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (decay()->getValue(), 0.5f);
    EXPECT_LT (decayThumb.getX(), decayThumbBefore);
    // Decay's limit follows the dragged Length, so its thumb moves to 140 × 0.5 × 0.5 = 35
    // although Decay stays 0.5.
    EXPECT_EQ (decayThumb.getX(), (int) (140.0f * 0.5f * 0.5f));
    EXPECT_EQ (shown (lengthSlider()), "500 ms");
    EXPECT_EQ (shown (decaySlider()), "250 ms");

    mouse.release (*editor, start.translated (-70, 0));
    // The release writes Length once, inside one gesture; Decay is never written and keeps showing
    // 250 ms.
    EXPECT_FLOAT_EQ (length()->getValue(), 0.5f);
    EXPECT_EQ (host.count (GestureRecorder::Kind::begin, length()), 1);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end, length()), 1);
    EXPECT_EQ (host.values (length()), std::vector<float> { 0.5f });
    EXPECT_TRUE (host.values (decay()).empty());
    EXPECT_EQ (shown (decaySlider()), "250 ms");
}
