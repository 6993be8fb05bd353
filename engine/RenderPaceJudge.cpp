#include "engine/RenderPaceJudge.h"

#include <algorithm>
#include <limits>

void RenderPaceJudge::reset() noexcept
{
    judging = false;
    blockUnderWay = false;
}

void RenderPaceJudge::startAnew() noexcept
{
    judging = true;
    lead = 0.0;
    audioSeconds = 0.0;
    wallSeconds = 0.0;
    hostSeconds = 0.0;
    lastWaited = 0.0;
    newest = 0;
    count = 1;
    checkpoints[0] = {};
}

bool RenderPaceJudge::follows (const Block& block) const noexcept
{
    if (block.hostSaysOffline != last.hostSaysOffline || block.hasPosition != last.hasPosition)
        return false;

    if (block.hasPosition)
    {
        if (block.playing != last.playing)
            return false;

        // A relocation: what the host rendered ahead for the old position is thrown away.
        if (block.playing && block.hasTime && last.hasTime && block.timeInSamples != last.timeInSamples + last.numSamples)
            return false;
    }

    // The host's own time between the last block's end and this one.
    return block.arrivalSeconds - lastEnd <= last.audioSeconds + gapSeconds;
}

double RenderPaceJudge::pace() const noexcept
{
    const auto& oldest = checkpoints[(size_t) ((newest - count + 1 + numCheckpoints) % numCheckpoints)];
    const auto audio = audioSeconds - oldest.audioSeconds;
    const auto wall = wallSeconds - oldest.wallSeconds;

    if (wall > 0.0)
        return audio / wall;

    return audio > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

bool RenderPaceJudge::paceHeldThroughout() const noexcept
{
    for (int k = 1; k < count; ++k)
    {
        const auto& later = checkpoints[(size_t) ((newest - k + 1 + numCheckpoints) % numCheckpoints)];
        const auto& earlier = checkpoints[(size_t) ((newest - k + numCheckpoints) % numCheckpoints)];
        if (later.audioSeconds - earlier.audioSeconds < sustainedPace * (later.hostSeconds - earlier.hostSeconds))
            return false;
    }

    return true;
}

RenderPaceJudge::Judgement RenderPaceJudge::judge (const Block& block) noexcept
{
    Judgement judgement;
    const auto positionMoves = block.positionMoves();

    if (! judging || ! follows (block))
    {
        startAnew();
        judgement.startedAnew = true;
    }
    else
    {
        // What the last block added, and what the host's device (and, where the position does not
        // move, its refills) may have taken since it arrived. The time a block waited is the
        // host's time too.
        const auto interval = std::max (0.0, block.arrivalSeconds - last.arrivalSeconds);
        const auto drain = positionMoves ? 1.0 + clockTolerance : refillDrain;
        lead = std::max (0.0, lead + last.audioSeconds - drain * interval);
        audioSeconds += last.audioSeconds;
        wallSeconds += interval;
        hostSeconds += std::max (0.0, interval - lastWaited);

        if (wallSeconds - checkpoints[(size_t) newest].wallSeconds >= paceSpan / (numCheckpoints - 1))
        {
            newest = (newest + 1) % numCheckpoints;
            checkpoints[(size_t) newest] = { audioSeconds, wallSeconds, hostSeconds };
            count = std::min (count + 1, numCheckpoints);
        }
    }

    // Where a refill cannot be seen, one may have come just now: what the host proves it holds is
    // the lead less one refill, and only a pace kept through a whole span is a render's.
    const auto held = positionMoves ? lead : std::max (0.0, lead - leadToJudge);
    const auto sustained = positionMoves || (wallSeconds >= paceSpan && paceHeldThroughout());

    judgement.leadSeconds = held;
    judgement.ahead = sustained && held > leadToJudge && pace() >= sustainedPace;
    judgement.budgetSeconds = judgement.ahead ? held - waitMargin : 0.0;

    last = block;
    lastEnd = block.arrivalSeconds;
    lastAhead = judgement.ahead;
    lastWaited = 0.0;
    blockUnderWay = true;
    return judgement;
}

void RenderPaceJudge::blockEnded (double endSeconds) noexcept
{
    if (! blockUnderWay)
        return;

    blockUnderWay = false;
    lastEnd = std::max (lastEnd, endSeconds);

    // Only a block judged ahead may wait; whatever it took beyond its own length was its waiting.
    if (lastAhead)
        lastWaited = std::max (0.0, lastEnd - last.arrivalSeconds - last.audioSeconds);
}
