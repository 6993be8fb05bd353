#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "parameters/ParameterLayout.h"

// Gives each held note from C3 to C5 a person, the lowest free person first: that person sings the
// note, transposed from C4; a person without a note rests. Notes beyond the seventh are dropped,
// and so are their releases.
class MidiNoteAssigner
{
public:
    static constexpr int personCount = ParameterIndex::personCount;
    static constexpr int lowestNote = 48;
    static constexpr int highestNote = 72;
    static constexpr int untransposedNote = 60;
    static constexpr int noNote = -1;

    MidiNoteAssigner() noexcept { releaseAll(); }

    // Takes the block's note-ons and note-offs (a note-on of velocity 0 releases) in their order.
    void handle (const juce::MidiBuffer& midi) noexcept;

    // Forgets every held note, so that a release missed meanwhile cannot leave one stuck.
    void releaseAll() noexcept;

    // The note person p sings, or noNote.
    int noteFor (int person) const noexcept { return slots[(size_t) person]; }
    // Its transposition in semitones from C4; meaningful only while it holds a note.
    int semitonesFor (int person) const noexcept { return slots[(size_t) person] - untransposedNote; }

private:
    std::array<int, personCount> slots {};
};
