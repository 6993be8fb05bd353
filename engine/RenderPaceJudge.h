#pragma once

#include <array>
#include <cstdint>

// Tells from when blocks arrive whether a host renders faster than real time without saying so
// (a freewheeling export through a VST2 whose host answers "unknown" when asked for its process
// level), and by how much audio it is provably ahead: what a block of such a render may wait.
//
// A host playing in real time runs ahead of the wall clock only by what it buffers: a start-up
// burst that fills its output, a render-ahead of up to half a second refilled after every
// relocation. A render that does not keep time keeps getting further ahead. The judge therefore
// keeps two measures, both since the judgement began:
// - lead: a lower bound of the audio the host holds and has not played yet. Each block's audio
//   adds to it, the wall-clock time between blocks takes from it (the host's device plays at most
//   that much meanwhile), and it never falls below zero (a device that ran dry played less). It
//   is what a block may wait without the host running dry, whatever the host is.
// - pace: the audio that arrived over the last paceSpan of wall-clock time, per second. A block's
//   own waiting counts as the host's time like any other: a host that caught up after a stall
//   has not shown a render's pace by doing so.
// A block is judged ahead while lead > leadToJudge and pace >= sustainedPace.
//
// Where the position does not move (no play head, one that says it does not play, or one without
// a time; a VST3 host that gives none looks like one that never plays), a relocation cannot be
// seen: a refill, which throws away what the host had buffered and renders it again, looks like
// audio still buffered. There the lead counts every second of wall-clock time as refillDrain
// seconds of audio gone, the device's second and the refills a second can hold (a render-ahead of
// up to leadToJudge, refilled at most every refillEvery), and what it proves the host holds is
// that less one more refill. A real-time host with such refills never shows more than it holds,
// however long it plays; only a render faster than refillDrain times real time gains on it. Such
// a host is also judged only once the judgement has lasted a whole paceSpan of wall-clock time,
// and only while every eighth of the last span brought audio at sustainedPace or faster, counting
// the host's own time (a judged block's waiting left out): a short burst, however fast, is not a
// render's pace, a host that goes from a short export straight into playback is not taken for a
// render when it starts to play, and one that goes there from a longer export is judged real time
// a quarter of a second after its refill, stall or no stall.
//
// A judgement starts anew wherever continuity breaks, since what a host buffered before may be
// gone: at the first block, after reset (a preparation), when the host's offline flag changes,
// when the play head appears or disappears, when playing starts or stops, when the play head's
// position while playing does not follow the last block, and after a pause in the blocks of more
// than gapSeconds beyond the last block's length.
//
// The constants:
// - leadToJudge 0.5 s: the largest render-ahead a real-time host keeps (its buffer refilled after
//   each relocation or start, a device period included). The lead never exceeds the buffer, so a
//   real-time host is never judged ahead, whatever its bursts; a render at speed k passes it after
//   0.5 x k / (k - 1) s of audio: 1 s at twice real time, 0.53 s at twenty times. Where the
//   position does not move, a render at speed k is judged after the longer of k x paceSpan and
//   1.0 x k / (k - 2.005) s of audio: 4 s at four times, 20 s at twenty times, never at twice.
// - refillEvery 0.5 s: the most often a host that shows no moving position throws its buffer away
//   and renders it again (a user's relocations). Playing with such refills, it delivers at most
//   2 W + 0.5 s of audio in W seconds: 2.5 times real time over a second.
// - sustainedPace 1.25 over paceSpan 1 s: a real-time host that keeps more than 0.5 s buffered is
//   judged ahead at most while its refill is within the last second (and may wait only what it
//   holds); once blocks come at the pace of real time (at most 1.19 times within a second with
//   device periods of up to 186 ms) the judgement ends within a second, after a stall too. A
//   render at twice real time keeps its judgement through waits of 0.37 s in a second.
// - clockTolerance 0.5 %: the lead counts wall-clock time 0.5 % long, so that a device clock up to
//   that much faster than the system clock (0.1 % is far off for an audio device) adds nothing to
//   it, however long it plays without relocating. A render loses 0.5 % of its lead.
// - waitMargin 0.25 s: what a block judged ahead never waits of the lead: more than a device period
//   of 8192 samples at 44.1 kHz plus the host's own work on the block. So a block may wait lead -
//   0.25 s, at least 0.25 s when first judged ahead; a render at twice real time may wait 1.24 s
//   after 3 s of audio, at twenty times 2.6 s.
// - gapSeconds 0.25 s: longer than any device period: a host that stops calling for longer has
//   stopped playing, and what it does next starts a new judgement.
//
// One thread at a time (the audio thread); allocates nothing, takes no lock.
class RenderPaceJudge
{
public:
    static constexpr double leadToJudge = 0.5;
    static constexpr double sustainedPace = 1.25;
    static constexpr double paceSpan = 1.0;
    static constexpr double clockTolerance = 0.005;
    static constexpr double waitMargin = 0.25;
    static constexpr double gapSeconds = 0.25;
    static constexpr double refillEvery = 0.5;
    // What a second of wall-clock time takes from the lead where the position does not move.
    static constexpr double refillDrain = 1.0 + clockTolerance + leadToJudge / refillEvery;

    // What a host tells of a block as it arrives.
    struct Block
    {
        double arrivalSeconds = 0.0; // on a steady clock
        double audioSeconds = 0.0;   // the block's length (0 when the rate is unknown)
        int numSamples = 0;
        bool hostSaysOffline = false;
        bool hasPosition = false;    // the host gave a play head position
        bool playing = false;
        bool hasTime = false;        // the position had a time in samples
        std::int64_t timeInSamples = 0;

        // Whether a relocation would show: the host plays and says where.
        bool positionMoves() const noexcept { return hasPosition && playing && hasTime; }
    };

    struct Judgement
    {
        bool ahead = false;
        // The audio the host holds at least, in seconds.
        double leadSeconds = 0.0;
        // What this block may wait, in seconds: the lead less waitMargin while ahead, else 0.
        double budgetSeconds = 0.0;
        // This block began a new judgement.
        bool startedAnew = false;
    };

    // Forgets every block seen: the next one starts a new judgement (after a preparation).
    void reset() noexcept;

    // At the start of each block, before it does anything else.
    Judgement judge (const Block& block) noexcept;

    // After each judged block, on the same clock as its arrival: when it ended.
    void blockEnded (double endSeconds) noexcept;

private:
    // Where the audio stood at some wall-clock time: one every paceSpan / (numCheckpoints - 1),
    // the oldest one a span back.
    struct Checkpoint
    {
        double audioSeconds = 0.0;
        double wallSeconds = 0.0;
        // The host's own time: the wall-clock time less the waits of judged blocks.
        double hostSeconds = 0.0;
    };

    static constexpr int numCheckpoints = 9;

    bool follows (const Block& block) const noexcept;
    void startAnew() noexcept;
    double pace() const noexcept;
    // Whether the audio came at sustainedPace or faster between every two checkpoints, in the
    // host's own time.
    bool paceHeldThroughout() const noexcept;

    std::array<Checkpoint, numCheckpoints> checkpoints {};
    int newest = 0;
    int count = 0;

    bool judging = false;
    bool blockUnderWay = false;
    Block last;
    double lastEnd = 0.0;
    bool lastAhead = false;
    double lastWaited = 0.0;

    double lead = 0.0;
    double audioSeconds = 0.0;
    double wallSeconds = 0.0;
    double hostSeconds = 0.0;
};
