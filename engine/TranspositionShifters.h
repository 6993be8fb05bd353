#pragma once

#include <juce_core/juce_core.h>

#include <soundtouch/SoundTouch.h>

#include <array>
#include <memory>
#include <vector>

// A person's pitch shifters: the one in use and one set to every other transposition. Setting a
// shifter's pitch allocates (the shifter designs its anti-alias filter anew each time), so no block
// ever sets one: a change takes the shifter already set to the new transposition and gives back the
// one it replaces. Preparation sets them all and sizes their buffers for the longest block, so that
// nothing a shifter does in a block allocates either.
//
// Transpositions are whole semitones from -12 to +12, as the Transpos parameter moves.
class TranspositionShifters
{
public:
    TranspositionShifters();
    ~TranspositionShifters();

    // Not on the audio thread. Sets every shifter for the rate, empty, the one in use to the pitch
    // a freshly prepared person starts at for this transposition. At the rate of the last
    // preparation the shifters and their buffers are kept, so that this is quick.
    void prepare (double sampleRate, float semitones);

    // Any thread, once prepared for a rate: every shifter back in its place and emptied, and the
    // one a freshly prepared person starts this transposition with in use, as prepare leaves them.
    // Allocates and frees nothing.
    void startAfresh (float semitones) noexcept;

    // Not on the audio thread: sizes every shifter's buffers for blocks of up to this many frames.
    // Storage only grows; a shorter block than before changes nothing.
    void setLargestBlock (int frames);

    // Audio thread: the shifter in use.
    soundtouch::SoundTouch& current() noexcept { return *inUse; }

    // Audio thread: the shifter set to this transposition becomes the one in use, empty; the one it
    // replaces waits, as it is, for a change back to its own. Allocates and frees nothing.
    void change (float semitones) noexcept;

private:
    static constexpr int lowestTransposition = -12;
    static constexpr int highestTransposition = 12;
    static constexpr int transpositionCount = highestTransposition - lowestTransposition + 1;
    static int slotFor (float semitones) noexcept;
    // The shifter in use back in its place, leaving none in use.
    void putBack() noexcept;
    // The pitch a change to a transposition sets. A shifter never runs at exactly 0 semitones:
    // unison is a little above, by one amount after a change and by another after preparation.
    static double pitchAfterChange (float semitones) noexcept;
    // The shifter's settings at a rate (above the highest it accepts, its windows are stretched
    // to keep their durations).
    static void configure (soundtouch::SoundTouch& shifter, double sampleRate);

    // Preparation's work: a shifter set to a pitch, with its stores grown for the longest block.
    std::unique_ptr<soundtouch::SoundTouch> makeShifter (double pitch, std::vector<float>& silence) const;
    void grow (soundtouch::SoundTouch& shifter, std::vector<float>& silence) const;
    int growthFrames() const;
    std::vector<float> growthSilence() const;

    double sampleRate = 0.0;
    int largestBlock = 0;
    // ready[slotFor (t)]: the shifter set to transposition t, cleared as it is taken. Every slot
    // holds one but the slot of the shifter in use.
    std::array<std::unique_ptr<soundtouch::SoundTouch>, transpositionCount> ready;
    std::unique_ptr<soundtouch::SoundTouch> inUse;
    // The slot the shifter in use belongs to; -1 for the unison shifter preparation set, which runs
    // at another pitch than a change to unison sets. While not in use, that one waits here; every
    // preparation makes it, so that a person can always start afresh at unison.
    int inUseSlot = -1;
    std::unique_ptr<soundtouch::SoundTouch> preparedUnison;

    JUCE_DECLARE_NON_COPYABLE (TranspositionShifters)
};
