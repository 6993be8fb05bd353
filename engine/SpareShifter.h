#pragma once

#include <soundtouch/SoundTouch.h>

#include <atomic>
#include <memory>

#include "engine/BackgroundWorker.h"

// A second pitch shifter a voice keeps set to the transposition it is asked for, so that a
// transposition change swaps it in instead of setting the voice's shifter in the block (the shifter
// allocates when its pitch is set). The process's background worker sets it, woken by each request.
class SpareShifter
{
public:
    SpareShifter();
    ~SpareShifter();

    // What the spare is set up for: the voice's rate and its longest block. Not on the audio
    // thread while a request may be served.
    void prepare (double sampleRate, int largestBlockSize) noexcept;

    // Any thread, the audio thread too: asks for the spare at this transposition and wakes the
    // worker; never waits.
    void request (float semitones) noexcept;

    // Audio thread: swaps the spare into shifter when it is set to these semitones at this rate;
    // the shifter it replaces becomes the next spare. False, changing nothing, when it is not ready.
    bool takeOver (std::unique_ptr<soundtouch::SoundTouch>& shifter, float semitones, double sampleRate) noexcept;

    // Off the audio threads: sets the spare to the transposition last asked for and returns once
    // it is set. The worker calls it; so may a test. Safe alongside takeOver and on several threads.
    void prepareNow();

    // The shifter's settings at a rate, and the silence that grows its buffers to their working
    // size (allocates): the voice sets its own shifter the same way, so that a swap changes
    // nothing heard.
    static void configure (soundtouch::SoundTouch& shifter, double sampleRate);
    static void growBuffers (soundtouch::SoundTouch& shifter, double sampleRate, int blockFrames);
    // The pitch a shifter is set to for a transposition: it never runs at exactly 0 semitones.
    static double pitchFor (float semitones) noexcept;

private:
    // Who holds the spare: the voice while taking it over, prepareNow while setting it.
    enum State : int
    {
        unset,
        beingSet,
        set,
        taken
    };

    std::unique_ptr<soundtouch::SoundTouch> shifter = std::make_unique<soundtouch::SoundTouch>();
    std::atomic<int> state{ unset };
    std::atomic<float> wantedSemitones{ 0.0f };
    // Written while the spare is being set, read by whoever looks at a set spare.
    std::atomic<float> spareSemitones{ 0.0f };
    std::atomic<double> spareRate{ 0.0 };
    std::atomic<double> preparedRate{ 0.0 };
    std::atomic<int> preparedLargestBlock{ 0 };
    // Declared last: removed from the worker, and a run under way finished, before the rest goes.
    BackgroundJob job{ [this] { prepareNow(); } };

    JUCE_DECLARE_NON_COPYABLE (SpareShifter)
};
