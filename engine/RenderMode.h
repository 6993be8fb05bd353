#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

// What a block may do beyond its own work so that a render is complete. The processor decides it
// once at the start of each block, from the host's word and the pace of its blocks, and hands it
// to every stage that leaves work to other threads (the engine's preparation, the reverb's rooms,
// its tail):
// - realTime: nothing waits and nothing is done in the block that real time leaves to other
//   threads; what they have not finished is left out, or comes in a later block.
// - offline: the host says it renders offline. What real time leaves to other threads is waited
//   for or done in the block (a room is built there), each wait under its own bound only.
// - ahead: the host says nothing, but its blocks run ahead of the wall clock by more audio than a
//   real-time host buffers. What real time leaves to other threads is still done by them, and
//   waited for (or, for the reverb's tail, done in the block) only until the block's deadline:
//   the audio the host has provably buffered, less a margin, so that waiting costs nothing audible
//   even if the judgement was wrong.
// A small value, copied freely; the deadline is on the steady clock the waits use.
class RenderMode
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Kind { realTime, ahead, offline };

    RenderMode() noexcept = default;

    static RenderMode realTime() noexcept { return {}; }
    static RenderMode offline() noexcept { return RenderMode (Kind::offline, Clock::time_point::max(), infiniteBudget()); }

    // Waits of this block end budgetSeconds from now.
    static RenderMode ahead (double budgetSeconds) noexcept
    {
        const auto budget = std::max (0.0, budgetSeconds);
        const auto now = Clock::now();
        const auto limit = std::chrono::duration<double> (std::min (budget, maximumAheadBudgetSeconds));
        return RenderMode (Kind::ahead, now + std::chrono::duration_cast<Clock::duration> (limit), budget);
    }

    Kind getKind() const noexcept { return kind; }
    bool isRealTime() const noexcept { return kind == Kind::realTime; }

    // Whether the block may wait for other threads' work at all.
    bool mayWait() const noexcept { return kind != Kind::realTime; }

    // Whether the block builds what the background worker would build (a room, the engine's
    // preparation) itself, with no bound but each wait's own: only when the host says offline.
    bool buildsInBlock() const noexcept { return kind == Kind::offline; }

    // The end of a wait that would otherwise last until bound: no later than the block's deadline.
    // In real time every wait has ended before it began.
    Clock::time_point waitEnd (Clock::time_point bound) const noexcept
    {
        return mayWait() ? std::min (bound, deadline) : Clock::time_point::min();
    }

    // How long this block was allowed to wait, in seconds: 0 in real time, infinite offline.
    double getBudgetSeconds() const noexcept { return budgetSeconds; }

private:
    // Beyond every bound of a single wait; keeps the deadline far from the clock's range.
    static constexpr double maximumAheadBudgetSeconds = 24.0 * 3600.0;

    static constexpr double infiniteBudget() noexcept { return std::numeric_limits<double>::infinity(); }

    RenderMode (Kind k, Clock::time_point end, double budget) noexcept : kind (k), deadline (end), budgetSeconds (budget) {}

    Kind kind = Kind::realTime;
    Clock::time_point deadline = Clock::time_point::min();
    double budgetSeconds = 0.0;
};
