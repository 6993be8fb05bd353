/*
 * Tests a label that shows a parameter's value as text and opens a text field to type a new one.
 * makeLabel builds a 41×22 label and applies only the non-default options of a Display record.
 * typeInto clicks the middle, types and presses Return, so every entry test follows the same path
 * a user would. The recorder is cleared just before the action being checked, so its counts cover
 * only that action. The tests check formatting (rounding, multiplier, inversion, suffix), how
 * typed text is read, clamped and written in one gesture, and how the field opens, looks and
 * closes.
 */
#include "ControlFixture.h"

#include "editor/widgets/SaldenoClickableLabelComponent.h"

namespace
{
    // The middle of the 41×22 label.
    const juce::Point<int> middle { 20, 11 };

    // Defaults mean no suffix, not inverted, a multiplier of 1 and no decimals. Case tables fill
    // the fields in order, so { "%", true } sets the suffix and inversion.
    struct Display
    {
        const char* suffix = "";
        bool inverted = false;
        float multiplier = 1.0f;
        int decimals = 0;
    };

    class ClickableLabelTest : public ControlFixture
    {
    protected:
        std::unique_ptr<SaldenoClickableLabelComponent> makeLabel (juce::RangedAudioParameter* p, const Display& display = {})
        {
            auto label = std::make_unique<SaldenoClickableLabelComponent> (p, display.decimals, nullptr);
            label->setSize (41, 22);
            // Setters run only for non-default options, so the plain cases also cover the label's
            // own defaults.
            if (juce::String (display.suffix).isNotEmpty())
                label->setSuffix (display.suffix);
            if (display.inverted)
                label->setInverted();
            if (display.multiplier != 1.0f)
                label->setValueMultiplier (display.multiplier);
            return label;
        }

        // JUCE's Label returns null here when no editor is open, which the tests use as "the field
        // is closed".
        static juce::TextEditor* field (SaldenoClickableLabelComponent& label) { return label.getValueLabel().getCurrentTextEditor(); }

        // Clicks the label, types the text key by key and presses Return, as a user would.
        static void typeInto (SyntheticMouse& mouse, SaldenoClickableLabelComponent& label, const juce::String& text)
        {
            mouse.click (label.getValueLabel(), middle);
            auto* textField = field (label);
            // An ASSERT failure returns from this helper only, not from the calling test.
            ASSERT_NE (textField, nullptr) << "a click opens the field";
            typeAndReturn (*textField, text);
        }

        static juce::String shown (SaldenoClickableLabelComponent& label) { return label.getValueLabel().getText(); }

        juce::RangedAudioParameter* startDelay = parameter (0, Offset::startDelay);
        juce::RangedAudioParameter* precision = parameter (0, Offset::precision);
        juce::RangedAudioParameter* detune = parameter (0, Offset::detune);
        juce::RangedAudioParameter* loudness = parameter (0, Offset::loudness);
        juce::RangedAudioParameter* transpos = parameter (0, Offset::transpos);
        juce::RangedAudioParameter* dryWet = parameter (ParameterIndex::dryWet);
        juce::RangedAudioParameter* length = parameter (ParameterIndex::reverbLength);
        juce::RangedAudioParameter* decay = parameter (ParameterIndex::reverbDecay);
    };
}

TEST_F (ClickableLabelTest, ShowsTheValueRoundedScaledMirroredAndWithItsUnit)
{
    struct Case
    {
        juce::RangedAudioParameter* parameter;
        Display display;
        float real;
        const char* text;
    };
    // 12.5 shows 13, so halves round up. Inverted percentages show 100 minus the value, so 30
    // shows 70%. A multiplier of 100 turns 0.4 into 40%.
    const Case cases[] = {
        { startDelay, { " ms" }, 12.4f, "12 ms" },
        { startDelay, { " ms" }, 12.5f, "13 ms" },
        { precision, { "%", true }, 30.0f, "70%" },
        { precision, { "%", true }, 0.0f, "100%" },
        { precision, { "%", true }, 100.0f, "0%" },
        { dryWet, { "%", false, 100.0f }, 0.4f, "40%" },
        { loudness, { " dB" }, -3.0f, "-3 dB" },
        { loudness, { "", false, 1.0f, 2 }, -3.25f, "-3.25" },
        { transpos, {}, -12.0f, "-12" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setReal (c.parameter, c.real);
        auto label = makeLabel (c.parameter, c.display);
        EXPECT_EQ (shown (*label), c.text) << "at construction";

        // Moving to the range start and back guarantees a real change, so the host path redraws
        // the text.
        setReal (c.parameter, c.parameter->getNormalisableRange().start);
        setReal (c.parameter, c.real);
        EXPECT_EQ (shown (*label), c.text) << "after a change from the host";
    }
}

TEST_F (ClickableLabelTest, TypedNumbersAreClampedScaledAndMirroredInOneGesture)
{
    struct Case
    {
        juce::RangedAudioParameter* parameter;
        Display display;
        const char* typed;
        float stored; // real value
        const char* text;
    };
    // Entries are clamped to the range: 150 stores 100. An inverted label stores 100 minus the
    // typed number, so 25 stores 75. A multiplier divides: 15000 with 22700 stores about 0.661.
    // Only the leading characters count: "12.75" becomes 12.7, which shows as 13 ms.
    const Case cases[] = {
        { detune, { "%" }, "150", 100.0f, "100%" },
        { detune, { "%" }, "-5", 0.0f, "0%" },
        { startDelay, { " ms" }, "12.75", 12.7f, "13 ms" }, // four characters count: 12.7
        { startDelay, { " ms" }, "1e2", 100.0f, "100 ms" },
        { startDelay, { " ms" }, " 7", 7.0f, "7 ms" },
        { startDelay, { " ms" }, "-3.", 0.0f, "0 ms" },
        { precision, { "%", true }, "70", 30.0f, "70%" },
        { precision, { "%", true }, "25", 75.0f, "25%" },
        { dryWet, { "%", false, 100.0f }, "40", 0.4f, "40%" },
        { transpos, {}, "3.6", 4.0f, "4" }, // stepped: the nearest semitone
        { transpos, {}, "-99", -12.0f, "-12" },
        // Beyond a float, or its negative: clamped, never thrown.
        { startDelay, { " ms" }, "1e39", 100.0f, "100 ms" },
        { startDelay, { " ms" }, "9e99", 100.0f, "100 ms" },
        { startDelay, { " ms" }, "-9e9", 0.0f, "0 ms" },
        { precision, { "%", true }, "9e99", 0.0f, "100%" },
        // The reverb's milliseconds run to five digits (a 22.7 s room): an entry counts as far as
        // the longest number the label can show, and never less than four characters.
        { length, { " ms", false, 22700.0f }, "15000", 15000.0f / 22700.0f, "15000 ms" },
        { length, { " ms", false, 22700.0f }, "22700", 1.0f, "22700 ms" },
        { length, { " ms", false, 10000.0f }, "15000", 1.0f, "10000 ms" },
        { length, { " ms", false, 10000.0f }, "1000000", 1.0f, "10000 ms" }, // five count: 10000
        { length, { " ms", false, 22700.0f }, "1234.5", 1234.0f / 22700.0f, "1234 ms" },
        { decay, { " ms", true, 22700.0f }, "15000", 1.0f - 15000.0f / 22700.0f, "15000 ms" },
        { startDelay, { " ms" }, "12345", 100.0f, "100 ms" }, // four count: 1234
        { transpos, {}, "-12.7", -12.0f, "-12" },             // four count: -12.
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Half the range's end nudged by 0.01, a start away from the cases' stored values, so
        // every entry is a change the recorder sees.
        setReal (c.parameter, 50.0f * c.parameter->getNormalisableRange().end / 100.0f + 0.01f);
        auto label = makeLabel (c.parameter, c.display);
        SyntheticMouse mouse (*label);
        recorder.clear();

        typeInto (mouse, *label, c.typed);

        EXPECT_NEAR (realValue (c.parameter), c.stored, 1.0e-4f);
        // One typed entry gives one value write inside exactly one begin/end pair.
        EXPECT_EQ (recorder.values (c.parameter).size(), 1u);
        EXPECT_EQ (total (Kind::begin), 1);
        EXPECT_TRUE (recorder.gesturesPairedAroundValues (c.parameter));
        // Return commits and closes the field.
        EXPECT_EQ (field (*label), nullptr);
        EXPECT_EQ (shown (*label), c.text);
    }
}

TEST_F (ClickableLabelTest, EntriesThatAreNotNumbersOrHaveNoValueWriteNothingAndShowTheValueAgain)
{
    struct Case
    {
        const char* typed;
        float multiplier;
    };
    // These fail as numbers because of a unit, a sign or letters mixed in; nothing is written and
    // the old text comes back.
    const Case cases[] = {
        { "12ms", 1.0f }, { "50%", 1.0f }, { "100%", 1.0f }, { "abc", 1.0f }, { "1-2", 1.0f },
        // A multiplier of 0 leaves no value to store, whatever the number.
        { "40", 0.0f }, { "0", 0.0f }, { "-7", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        setReal (startDelay, 20.0f);
        // A multiplier of 1 skips setValueMultiplier, and 0 exercises the no-value path.
        auto label = makeLabel (startDelay, { " ms", false, c.multiplier });
        SyntheticMouse mouse (*label);
        const auto before = shown (*label);
        recorder.clear();

        typeInto (mouse, *label, c.typed);

        EXPECT_EQ (total (Kind::value), 0);
        EXPECT_FLOAT_EQ (realValue (startDelay), 20.0f);
        EXPECT_EQ (shown (*label), before);
        EXPECT_EQ (field (*label), nullptr);
    }
}

TEST_F (ClickableLabelTest, CommittingTheShownTextOrEscapingWritesNothing)
{
    setReal (detune, 35.0f);
    auto label = makeLabel (detune, { "%" });
    SyntheticMouse mouse (*label);
    recorder.clear();

    // Return on the unchanged field: JUCE reports no change.
    mouse.click (label->getValueLabel(), middle);
    ASSERT_NE (field (*label), nullptr);
    // The key goes straight to the editor, as a focused field would receive it.
    field (*label)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Runs queued messages so that any deferred close or write happens before the checks.
    MessagePump::deliverPending();
    EXPECT_EQ (field (*label), nullptr);

    // Escape after typing: the field closes and the typed text is dropped.
    mouse.click (label->getValueLabel(), middle);
    ASSERT_NE (field (*label), nullptr);
    // A character key press, so the field's text changes before Escape.
    field (*label)->keyPressed (juce::KeyPress ('9', {}, '9'));
    field (*label)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessagePump::deliverPending();
    EXPECT_EQ (field (*label), nullptr);

    EXPECT_EQ (total (Kind::value), 0);
    EXPECT_EQ (shown (*label), "35%");
}

TEST_F (ClickableLabelTest, AnyReleaseOpensTheFieldEnabledOrNot)
{
    // A right-button press and a disabled label still open the field.
    const std::pair<juce::ModifierKeys, bool> cases[] = {
        { SyntheticMouse::left(), true }, { SyntheticMouse::right(), true }, { SyntheticMouse::left(), false },
    };
    for (const auto& [buttons, enabled] : cases)
    {
        auto label = makeLabel (detune, { "%" });
        label->setEnabled (enabled);
        SyntheticMouse mouse (*label);

        mouse.press (label->getValueLabel(), middle, buttons);
        // Opening waits for the release, not the press.
        EXPECT_EQ (field (*label), nullptr) << "not before the release";
        mouse.release (label->getValueLabel(), middle);
        EXPECT_NE (field (*label), nullptr);
    }
}

TEST_F (ClickableLabelTest, TheFieldTakesTheOwnersColoursAndFillsTheLabel)
{
    auto label = makeLabel (detune);
    // These public colours are read when the field opens, so they are set before the click.
    label->editorTextColour = juce::Colour (0xff22a3e0);
    label->editorHighlightColour = juce::Colour (0xff233e57);
    SyntheticMouse mouse (*label);
    mouse.click (label->getValueLabel(), middle);
    auto* textField = field (*label);
    ASSERT_NE (textField, nullptr);

    // For the highlighted text, the red channel 0x22 (34) times 2/3 truncates to 22 (0x16).
    const std::pair<int, juce::uint32> colours[] = {
        { juce::TextEditor::textColourId, 0xff22a3e0 },
        { juce::TextEditor::highlightColourId, 0xff233e57 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightedTextColourId, 0xff166c95 }, // R, G, B times 2/3
        { juce::CaretComponent::caretColourId, 0xff61bde8 },       // moved towards white: 255 - (255 - c) * 5/7
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (textField->findColour (id).getARGB(), argb) << "colour id " << std::hex << id;

    // The field covers the whole label with no border, and its font is 60% of the 22-pixel height,
    // 13.2.
    EXPECT_EQ (textField->getBounds(), label->getLocalBounds());
    EXPECT_EQ (textField->getBorder(), juce::BorderSize<int> (0));
    EXPECT_FLOAT_EQ (textField->getFont().getHeight(), 22.0f * 0.6f);
}

TEST_F (ClickableLabelTest, AParameterChangeWhileTypingClosesTheFieldAndDropsTheText)
{
    setReal (detune, 35.0f);
    auto label = makeLabel (detune, { "%" });
    SyntheticMouse mouse (*label);
    mouse.click (label->getValueLabel(), middle);
    ASSERT_NE (field (*label), nullptr);
    field (*label)->keyPressed (juce::KeyPress ('8', {}, '8'));
    recorder.clear();

    // A host change arrives while the field is open with an unsaved 8.
    setReal (detune, 60.0f); // automation arrives while the user types

    // The change closes the field at once and shows the new value, not the typed text.
    EXPECT_EQ (field (*label), nullptr);
    EXPECT_EQ (shown (*label), "60%");
    MessagePump::deliverPending();
    EXPECT_FLOAT_EQ (realValue (detune), 60.0f) << "the typed 8 is not written";
    // After queued messages run, the only write is the host's: the typed 8 is never committed.
    EXPECT_EQ (total (Kind::value), 1);
}

TEST_F (ClickableLabelTest, IsNumberAcceptsOneNumberWithWhiteSpaceAround)
{
    // Surrounding spaces are allowed, but a second number ("1 2"), a unit, or blank text fails.
    const std::pair<const char*, bool> cases[] = {
        { "12", true }, { " 7", true }, { "-3.", true }, { "1e2", true }, { "7 ", true }, { ".5", true },
        { "12ms", false }, { "50%", false }, { "abc", false }, { "", false }, { " ", false }, { "1 2", false },
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ (SaldenoClickableLabelComponent::isNumber (text), number) << "'" << text << "'";
}
