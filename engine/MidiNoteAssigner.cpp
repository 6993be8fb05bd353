/*
 * Tracks which note each person's slot holds, updating the slots from each block's note messages
 * in order; releaseAll frees every slot.
 */
#include "engine/MidiNoteAssigner.h"

#include <algorithm>

void MidiNoteAssigner::handle (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        const auto note = message.getNoteNumber();

        if (!(message.isNoteOnOrOff() && note >= lowestNote && note <= highestNote))
            continue;

        const bool pressed = message.isNoteOn();
        // A note-on searches for the first free slot and a note-off for the slot holding its note;
        // when neither is found, the message is dropped.
        const int wanted = pressed ? noNote : note;
        const auto slot = std::find (slots.begin(), slots.end(), wanted);

        if (slot != slots.end())
            *slot = pressed ? note : noNote;
    }
}

void MidiNoteAssigner::releaseAll() noexcept
{
    slots.fill (noNote);
}
