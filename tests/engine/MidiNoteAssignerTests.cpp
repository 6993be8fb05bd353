/*
 * Drives one MidiNoteAssigner through a series of blocks, with its state carrying from each step
 * into the next, and after each step reads the note every person holds. The steps show the
 * accepted note range of 48 to 72 and the cap of seven persons. They also show release by note-off
 * or by velocity 0, and that a release frees the lowest person holding that note.
 */
#include <gtest/gtest.h>

#include "engine/MidiNoteAssigner.h"

#include <vector>

namespace
{
    using Notes = std::vector<int>;
    constexpr int none = MidiNoteAssigner::noNote;

    juce::MidiMessage on (int note, juce::uint8 velocity = 100)
    {
        return juce::MidiMessage::noteOn (1, note, velocity);
    }
    juce::MidiMessage off (int note)
    {
        return juce::MidiMessage::noteOff (1, note);
    }

    // One entry per person in person order, with none for a person who is free.
    Notes held (const MidiNoteAssigner& assigner)
    {
        Notes notes;
        for (int p = 0; p < MidiNoteAssigner::personCount; ++p)
            notes.push_back (assigner.noteFor (p));
        return notes;
    }
}

TEST (MidiNoteAssigner, GivesEachHeldNoteTheLowestFreePerson)
{
    // One assigner through a sequence of blocks: what each block sends, then who holds what.
    struct Step
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        Notes expected;
    };
    const Step steps[] = {
        { "a note", { on (60) }, { 60, none, none, none, none, none, none } },
        { "notes out of range are ignored", { on (47), on (73), on (48), on (72) }, { 60, 48, 72, none, none, none, none } },
        { "an eighth note is dropped", { on (50), on (52), on (53), on (55), on (57) }, { 60, 48, 72, 50, 52, 53, 55 } },
        { "so is its release", { off (57) }, { 60, 48, 72, 50, 52, 53, 55 } },
        { "a release frees its person, whom the next note takes", { off (60), on (62) }, { 62, 48, 72, 50, 52, 53, 55 } },
        { "velocity 0 releases", { on (55, 0) }, { 62, 48, 72, 50, 52, 53, none } },
        { "the same note twice takes two persons; a release frees the first",
          { on (62), off (62) },
          { none, 48, 72, 50, 52, 53, 62 } },
    };

    MidiNoteAssigner assigner;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        juce::MidiBuffer midi;
        // Rising positions keep the messages in their listed order within the block.
        int position = 0;
        for (const auto& message : step.messages)
            midi.addEvent (message, position++);

        assigner.handle (midi);
        EXPECT_EQ (held (assigner), step.expected);
    }

    // Person 1 holds 48 and person 2 holds 72, so semitones are counted from note 60.
    EXPECT_EQ (assigner.semitonesFor (1), -12);
    EXPECT_EQ (assigner.semitonesFor (2), 12);

    assigner.releaseAll();
    EXPECT_EQ (held (assigner), Notes (MidiNoteAssigner::personCount, none));
}
