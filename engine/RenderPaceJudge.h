#pragma once

#include <array>
#include <cstddef>

// Tells from when blocks arrive whether a host renders faster than real time without saying so
// (a freewheeling export through a VST2 whose host answers "unknown" when asked for its process
// level). A host playing in real time can run ahead of the wall clock only by what it buffers: a
// start-up burst that fills its output, a render-ahead of a few hundred milliseconds. A render
// that does not keep time runs ahead without bound. So the judge compares, over the last
// windowSeconds of audio, how much audio arrived with how much wall-clock time passed, and calls
// the render ahead once the audio leads by more than leadLimitSeconds.
//
// leadLimitSeconds (0.5 s) is more than twice the largest lead a real-time host builds in practice
// (a 200 ms render-ahead; four periods of 4096 samples at 44.1 kHz are 0.37 s), and a wrong
// judgement would still cost nothing audible: a host that far ahead has that much audio buffered.
// windowSeconds (8 s of audio) is short enough that a clock that drifts never counts: an audio
// clock even 1% fast gains 80 ms on the system clock within it, and a drift cannot add up across
// windows. It is long enough that a render slowed down by a busy machine still counts: anything
// faster than 1.07 times real time over the window is recognised. A render at twenty times real
// time is recognised after about 0.53 s of audio, at twice real time after 1 s; until then it is
// played as in real time. A render that falls back to real time is judged so again within a
// window.
//
// One thread at a time (the audio thread); allocates nothing, takes no lock.
class RenderPaceJudge
{
public:
    static constexpr double windowSeconds = 8.0;
    static constexpr double leadLimitSeconds = 0.5;

    // Forgets every block seen: the next one starts a new stream (after a preparation).
    void reset() noexcept;

    // At the start of each block: blockSeconds of audio arrive at nowSeconds on a steady clock.
    // Returns whether the audio before this block leads the wall clock by more than the limit
    // over the window.
    bool isAhead (double blockSeconds, double nowSeconds) noexcept;

private:
    // Where the audio stood at some wall-clock time: one every windowSeconds / (checkpoints - 1)
    // of audio, the oldest one a window back.
    struct Checkpoint
    {
        double audioSeconds = 0.0;
        double wallSeconds = 0.0;
    };

    static constexpr int numCheckpoints = 17;

    std::array<Checkpoint, numCheckpoints> checkpoints {};
    int newest = -1; // none yet
    int count = 0;
    double audioSeconds = 0.0;
};
