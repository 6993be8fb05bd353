#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/RenderPaceJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// How a host calls a plug-in, block by block: when it calls at the earliest, when each block's
// audio is due at its device, what its play head says, whether it says it renders offline, and
// when it prepares the plug-in again. Built from the ways hosts play: in real time with a
// render-ahead that is refilled at once at every start and relocation, stopped, rendering to a
// file at some speed. The same timelines drive the render pace judge alone and the processor in
// simulated time (the tests), and the processor at the wall clock's pace (the host pace benchmark).
class HostTimeline
{
public:
    static constexpr double never = std::numeric_limits<double>::infinity();

    struct Block
    {
        // Seconds from the timeline's start: the host calls no earlier than this, and the device
        // plays the block's first sample then (never for a render to a file).
        double earliest = 0.0;
        double due = never;
        int numSamples = 0;
        bool offline = false;
        bool hasPosition = true;
        bool playing = true;
        // Whether the play head says the host plays when it does (a VST3 host that gives no
        // play head looks like one that never plays).
        bool playHeadPlays = true;
        juce::int64 timeInSamples = 0;
        bool prepareBefore = false;
        // A render to a file that the host does not announce: its speed, and the audio it
        // rendered before this block (0 and 0 for anything else).
        double renderSpeed = 0.0;
        double renderedBefore = 0.0;

        bool isUnannouncedRender() const { return renderSpeed > 0.0; }
        // Whether the play head shows where the host plays, so that a relocation would show.
        bool positionMoves() const { return hasPosition && playing && playHeadPlays; }
        // The audio the host holds, rendered and not yet played, when the block arrives at time.
        double bufferedAt (double time) const { return due - time; }
    };

    HostTimeline (std::string nameToUse, double rateToUse = 48000.0, int blockSizeToUse = 512)
        : name (std::move (nameToUse)), rate (rateToUse), blockSize (blockSizeToUse)
    {
    }

    // Plays for the given seconds, keeping renderAhead seconds of audio rendered ahead of its
    // device (the whole of it rendered at once at every start), relocating every relocateEvery
    // seconds. The device starts a block after each start and plays deviceSpeed times as fast as
    // the system's clock runs.
    HostTimeline& play (double seconds, double renderAhead, double relocateEvery = never, double deviceSpeed = 1.0)
    {
        const auto end = cursor + seconds;
        for (auto start = cursor; start < end; start += relocateEvery)
        {
            const auto stretchEnd = std::min (end, start + relocateEvery);
            relocate();
            for (int k = 0;; ++k)
            {
                auto block = nextBlock();
                block.earliest = start + std::max (0.0, (k + 1) * blockSeconds() - renderAhead) / deviceSpeed;
                if (block.earliest >= stretchEnd)
                    break;

                block.due = start + (k + 1) * blockSeconds() / deviceSpeed;
                blocks.push_back (block);
                position += blockSize;
            }
        }

        cursor = end;
        return *this;
    }

    // Stops for the given seconds: calling on in real time with the transport stopped, or not
    // calling at all.
    HostTimeline& stop (double seconds, bool callsWhileStopped)
    {
        for (int k = 0; callsWhileStopped && cursor + k * blockSeconds() < cursor + seconds; ++k)
        {
            auto block = nextBlock();
            block.earliest = cursor + k * blockSeconds();
            block.due = block.earliest + blockSeconds();
            block.playing = false;
            blocks.push_back (block);
        }

        cursor += seconds;
        return *this;
    }

    // Renders audioSeconds to a file from the session's start at speed times real time, saying that
    // it renders offline or not.
    HostTimeline& render (double audioSeconds, double speed, bool announced)
    {
        position = 0;
        const auto numBlocks = (int) std::ceil (audioSeconds / blockSeconds() - 1.0e-9);
        for (int k = 0; k < numBlocks; ++k)
        {
            auto block = nextBlock();
            block.earliest = cursor + k * blockSeconds() / speed;
            block.offline = announced;
            block.renderSpeed = announced ? 0.0 : speed;
            block.renderedBefore = k * blockSeconds();
            blocks.push_back (block);
            position += blockSize;
        }

        cursor += audioSeconds / speed;
        return *this;
    }

    // The host prepares the plug-in before the next block (as it does before the first).
    HostTimeline& prepare()
    {
        prepareNext = true;
        return *this;
    }

    // From here on the host gives no play head.
    HostTimeline& withoutPlayHead()
    {
        positionGiven = false;
        return *this;
    }

    // From here on the host's play head never says that it plays.
    HostTimeline& withPlayHeadThatNeverPlays()
    {
        playHeadPlays = false;
        return *this;
    }

    // The room changes (Reverb Length, between two long rooms) before the first block that arrives
    // at or after the given time.
    HostTimeline& changeRoomAt (double seconds)
    {
        roomChanges.push_back (seconds);
        return *this;
    }

    // The reverb's first tail thread is held (as by other instances' work) from the first block
    // that arrives at or after `from`, for the given seconds.
    HostTimeline& holdTailThread (double from, double seconds)
    {
        tailHolds.emplace_back (from, from + seconds);
        return *this;
    }

    double blockSeconds() const { return blockSize / rate; }
    double duration() const { return cursor; }

    // When each block arrives from a host whose plug-ins together process processingSpeed times
    // as fast as real time: when it may, or when the block before is done.
    std::vector<double> simulatedArrivals (double processingSpeed) const
    {
        std::vector<double> arrivals;
        arrivals.reserve (blocks.size());
        auto previousEnd = -never;
        for (const auto& block : blocks)
        {
            arrivals.push_back (std::max (block.earliest, previousEnd));
            previousEnd = arrivals.back() + block.numSamples / rate / processingSpeed;
        }
        return arrivals;
    }

    // The ways of playing no real-time host may be judged a bounce in, each with a room change and
    // a held tail thread; then renders to a file that the host does not announce. A minute-long or
    // longer timeline is for simulated time only.
    static std::vector<HostTimeline> table()
    {
        std::vector<HostTimeline> timelines;
        const auto add = [&timelines] (HostTimeline timeline) { timelines.push_back (std::move (timeline)); };

        add (HostTimeline ("render-ahead 0.2 s, relocating every 1.5 s").play (4.0, 0.2, 1.5).changeRoomAt (1.51).holdTailThread (2.0, 0.3));
        add (HostTimeline ("render-ahead 0.3 s, relocating every 1 s").play (4.0, 0.3, 1.0).changeRoomAt (2.01).holdTailThread (3.0, 0.3));
        add (HostTimeline ("render-ahead 0.3 s at 96 kHz, relocating every 2 s", 96000.0).play (4.0, 0.3, 2.0).changeRoomAt (2.01).holdTailThread (2.5, 0.3));
        add (HostTimeline ("render-ahead 0.5 s, relocating every 0.5 s").play (4.0, 0.5, 0.5).changeRoomAt (2.01).holdTailThread (3.0, 0.3));
        add (HostTimeline ("render-ahead 0.45 s, stopped for 1 s, called while stopped")
                 .play (1.5, 0.45).stop (1.0, true).play (1.5, 0.45).changeRoomAt (2.51).holdTailThread (3.0, 0.3));
        add (HostTimeline ("render-ahead 0.45 s, stopped for 3 s, not called while stopped")
                 .play (1.5, 0.45).stop (3.0, false).play (1.5, 0.45).changeRoomAt (4.51).holdTailThread (5.0, 0.3));
        add (HostTimeline ("an announced export at 20x, then playing at once")
                 .render (4.0, 20.0, true).play (2.0, 0.3).changeRoomAt (0.15).changeRoomAt (0.21).holdTailThread (1.0, 0.3));
        add (HostTimeline ("an announced export at 20x, then prepared and playing")
                 .render (4.0, 20.0, true).prepare().play (2.0, 0.3).changeRoomAt (0.21).holdTailThread (1.0, 0.3));
        add (HostTimeline ("an unannounced export at 20x, then playing at once")
                 .render (4.0, 20.0, false).play (2.0, 0.3).changeRoomAt (0.15).changeRoomAt (0.21).holdTailThread (1.0, 0.3));
        add (HostTimeline ("an unannounced export at 20x, then prepared and playing")
                 .render (4.0, 20.0, false).prepare().play (2.0, 0.3).changeRoomAt (0.21).holdTailThread (1.0, 0.3));
        add (HostTimeline ("no play head: a start-up burst of 0.5 s, then real time")
                 .withoutPlayHead().play (4.0, 0.5).changeRoomAt (0.01).holdTailThread (2.0, 0.3));

        // Hosts whose position does not move, refilling their render-ahead every so often: the
        // room changes right after a refill late in the timeline, when refills seen as buffered
        // audio would have added up.
        struct Refills { const char* name; double renderAhead, every, roomChangeAt; };
        const Refills refills[] = { { "render-ahead 0.2 s, refilled every 1 s", 0.2, 1.0, 5.01 },
                                    { "render-ahead 0.3 s, refilled every 1 s", 0.3, 1.0, 5.01 },
                                    { "render-ahead 0.3 s, refilled every 0.5 s", 0.3, 0.5, 5.01 },
                                    { "render-ahead 0.5 s, refilled every 0.5 s", 0.5, 0.5, 5.01 },
                                    { "render-ahead 0.5 s, refilled every 0.75 s", 0.5, 0.75, 4.51 } };
        for (const auto& r : refills)
        {
            HostTimeline neverPlays (std::string ("a play head that never plays: ") + r.name);
            HostTimeline none (std::string ("no play head: ") + r.name);
            neverPlays.withPlayHeadThatNeverPlays();
            none.withoutPlayHead();
            for (auto* timeline : { &neverPlays, &none })
                add (timeline->play (6.0, r.renderAhead, r.every)
                         .changeRoomAt (r.roomChangeAt)
                         .holdTailThread (r.roomChangeAt + 0.2, 0.3));
        }

        // Playing at once after an unannounced export, with no play head: a drag of Reverb Length
        // (a room change every 20 ms for 0.3 s), or one change, from the first block of playback.
        auto drag = HostTimeline ("no play head: an unannounced export at 20x, then playing at once, a Length drag")
                        .withoutPlayHead().render (4.0, 20.0, false).play (2.0, 0.3).holdTailThread (0.3, 0.3);
        for (int change = 0; change < 15; ++change)
            drag.changeRoomAt (0.2 + 0.02 * change);
        add (std::move (drag));
        add (HostTimeline ("no play head: an unannounced export at 20x, then playing at once, a room change")
                 .withoutPlayHead().render (4.0, 20.0, false).play (2.0, 0.3).changeRoomAt (0.2).holdTailThread (0.3, 0.3));

        add (HostTimeline ("render-ahead 0.5 s, device clock 0.1 % fast, an hour", 48000.0, 4096)
                 .play (3600.0, 0.5, never, 1.001).changeRoomAt (2.0).holdTailThread (3598.0, 0.3));

        auto beyond = HostTimeline ("render-ahead 0.55 s, relocating every 2 s").play (4.0, 0.55, 2.0).changeRoomAt (2.01).holdTailThread (3.0, 0.3);
        beyond.realTimeMayBeJudgedAhead = true;
        add (std::move (beyond));

        add (HostTimeline ("an unannounced render at 2x").render (5.0, 2.0, false).changeRoomAt (2.0).holdTailThread (2.2, 0.15));
        add (HostTimeline ("an unannounced render at 4x").render (5.0, 4.0, false).changeRoomAt (1.0).holdTailThread (1.1, 0.08));
        add (HostTimeline ("an unannounced render at 20x").render (5.0, 20.0, false).changeRoomAt (0.2).holdTailThread (0.22, 0.015));
        add (HostTimeline ("an unannounced render at 2x, no play head")
                 .withoutPlayHead().render (5.0, 2.0, false).changeRoomAt (2.0).holdTailThread (2.2, 0.15));
        add (HostTimeline ("an unannounced render at 4x, no play head")
                 .withoutPlayHead().render (8.0, 4.0, false).changeRoomAt (1.5).holdTailThread (1.6, 0.08));
        add (HostTimeline ("an unannounced render at 20x, no play head")
                 .withoutPlayHead().render (30.0, 20.0, false).changeRoomAt (1.2).holdTailThread (1.22, 0.015));
        return timelines;
    }

    // The audio an unannounced render's block has rendered, at the latest, when the render is
    // judged ahead (never, where the position does not move and it is not fast enough): what it
    // provably holds is past the judge's limit one block later, and where the position does not
    // move, it has lasted the judge's whole span of wall-clock time.
    double judgedAheadBy (const Block& block) const
    {
        const auto speed = block.renderSpeed;
        if (block.positionMoves())
            return RenderPaceJudge::leadToJudge / (1.0 - (1.0 + RenderPaceJudge::clockTolerance) / speed) + blockSeconds();

        if (speed <= RenderPaceJudge::refillDrain)
            return never;

        const auto heldEnough = 2.0 * RenderPaceJudge::leadToJudge / (1.0 - RenderPaceJudge::refillDrain / speed);
        return std::max (speed * RenderPaceJudge::paceSpan, heldEnough) + blockSeconds();
    }

    // The audio an unannounced render provably holds when the block arrives: what it rendered
    // less the wall-clock time that passed, and where the position does not move, less the
    // refills that time could hold and one more.
    static double provenLead (const Block& block)
    {
        const auto speed = block.renderSpeed;
        if (block.positionMoves())
            return block.renderedBefore * (1.0 - (1.0 + RenderPaceJudge::clockTolerance) / speed);

        return std::max (0.0, block.renderedBefore * (1.0 - RenderPaceJudge::refillDrain / speed) - RenderPaceJudge::leadToJudge);
    }

    std::string name;
    double rate;
    int blockSize;
    std::vector<Block> blocks;
    std::vector<double> roomChanges;
    std::vector<std::pair<double, double>> tailHolds;
    // A real-time host that buffers more than a render is judged by may be judged ahead, but may
    // then wait only what it has buffered, less the margin.
    bool realTimeMayBeJudgedAhead = false;

private:
    Block nextBlock()
    {
        Block block;
        block.numSamples = blockSize;
        block.hasPosition = positionGiven;
        block.playHeadPlays = playHeadPlays;
        block.timeInSamples = position;
        block.prepareBefore = std::exchange (prepareNext, false);
        return block;
    }

    // A new place in the session, far from the last.
    void relocate() { position += (juce::int64) (37.0 * rate); }

    double cursor = 0.0;
    juce::int64 position = 0;
    bool positionGiven = true;
    bool playHeadPlays = true;
    bool prepareNext = true;
};

// The play head a timeline's host gives: what each block says of the position, or nothing.
class TimelinePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void show (const HostTimeline::Block& block)
    {
        position = {};
        if (! block.hasPosition)
            return;

        PositionInfo info;
        info.setIsPlaying (block.playing && block.playHeadPlays);
        info.setTimeInSamples (block.timeInSamples);
        position = info;
    }

private:
    juce::Optional<PositionInfo> position;
};
