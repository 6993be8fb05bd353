#include "engine/RenderPaceJudge.h"

void RenderPaceJudge::reset() noexcept
{
    newest = -1;
    count = 0;
    audioSeconds = 0.0;
}

bool RenderPaceJudge::isAhead (double blockSeconds, double nowSeconds) noexcept
{
    constexpr double spacing = windowSeconds / (numCheckpoints - 1);

    if (newest < 0 || audioSeconds - checkpoints[(std::size_t) newest].audioSeconds >= spacing)
    {
        newest = (newest + 1) % numCheckpoints;
        checkpoints[(std::size_t) newest] = { audioSeconds, nowSeconds };
        count = count < numCheckpoints ? count + 1 : numCheckpoints;
    }

    const auto& oldest = checkpoints[(std::size_t) ((newest - count + 1 + numCheckpoints) % numCheckpoints)];
    const auto lead = (audioSeconds - oldest.audioSeconds) - (nowSeconds - oldest.wallSeconds);

    if (blockSeconds > 0.0)
        audioSeconds += blockSeconds;

    return lead > leadLimitSeconds;
}
