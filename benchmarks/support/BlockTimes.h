#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

// The wall-clock time of every timed block, so that a benchmark can tell not only the mean but how
// the slowest blocks compare with their deadline: a host drops out on the worst block, not on the
// average one.
class BlockTimes
{
public:
    explicit BlockTimes (std::int64_t expectedBlocks = 0) { seconds.reserve ((size_t) std::max<std::int64_t> (0, expectedBlocks)); }

    template <typename Work>
    double time (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        seconds.push_back (elapsed);
        return elapsed;
    }

    void add (double elapsedSeconds) { seconds.push_back (elapsedSeconds); }
    void addAll (const BlockTimes& other) { seconds.insert (seconds.end(), other.seconds.begin(), other.seconds.end()); }

    double total() const
    {
        double sum = 0.0;
        for (auto s : seconds)
            sum += s;
        return sum;
    }

    double mean() const { return seconds.empty() ? 0.0 : total() / (double) seconds.size(); }
    double worst() const { return seconds.empty() ? 0.0 : *std::max_element (seconds.begin(), seconds.end()); }
    std::int64_t count() const { return (std::int64_t) seconds.size(); }

    // The time that the given share of blocks (0.999 for the 99.9th percentile) stays within.
    double percentile (double share) const
    {
        if (seconds.empty())
            return 0.0;

        auto sorted = seconds;
        const auto index = std::min (sorted.size() - 1, (size_t) (share * (double) sorted.size()));
        std::nth_element (sorted.begin(), sorted.begin() + (std::ptrdiff_t) index, sorted.end());
        return sorted[index];
    }

    std::int64_t countOver (double limitSeconds) const
    {
        return (std::int64_t) std::count_if (seconds.begin(), seconds.end(), [limitSeconds] (double s) { return s > limitSeconds; });
    }

    // Mean, 99.9th percentile and worst block in microseconds, the deadline, and how many blocks
    // took more than half of it or more than all of it.
    void report (benchmark::State& state, double deadlineSeconds) const
    {
        state.counters["mean_us"] = mean() * 1.0e6;
        state.counters["p999_us"] = percentile (0.999) * 1.0e6;
        state.counters["worst_us"] = worst() * 1.0e6;
        state.counters["deadline_us"] = deadlineSeconds * 1.0e6;
        state.counters["worst_share"] = worst() / deadlineSeconds;
        state.counters["over_half"] = (double) countOver (0.5 * deadlineSeconds);
        state.counters["over_deadline"] = (double) countOver (deadlineSeconds);
        state.counters["blocks"] = (double) count();
    }

private:
    std::vector<double> seconds;
};
