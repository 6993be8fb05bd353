#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// The wall-clock time of every timed block, so that a benchmark can tell not only the mean but how
// the slowest blocks compare with their deadline: a host drops out on the worst block, not on the
// average one. Also the CPU time the timing thread spent on each block, which shows the work a
// block carries even on a machine so busy that other programs' threads take the wall clock's time.
class BlockTimes
{
public:
    explicit BlockTimes (std::int64_t expectedBlocks = 0)
    {
        seconds.reserve ((size_t) std::max<std::int64_t> (0, expectedBlocks));
        cpuSeconds.reserve ((size_t) std::max<std::int64_t> (0, expectedBlocks));
    }

    template <typename Work>
    double time (Work&& work)
    {
        const auto cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        cpuSeconds.push_back (threadCpuSeconds() - cpuStart);
        seconds.push_back (elapsed);
        return elapsed;
    }

    // Times work once per block for this many blocks.
    template <typename Work>
    static BlockTimes timeBlocks (std::int64_t blocks, Work&& work)
    {
        BlockTimes times (blocks);
        for (std::int64_t b = 0; b < blocks; ++b)
            times.time (work);
        return times;
    }

    void addAll (const BlockTimes& other)
    {
        seconds.insert (seconds.end(), other.seconds.begin(), other.seconds.end());
        cpuSeconds.insert (cpuSeconds.end(), other.cpuSeconds.begin(), other.cpuSeconds.end());
    }

    double total() const { return sum (seconds); }
    double mean() const { return seconds.empty() ? 0.0 : total() / (double) seconds.size(); }
    double worst() const { return worst (seconds); }
    std::int64_t count() const { return (std::int64_t) seconds.size(); }

    // Mean, 99.9th percentile and worst block in microseconds, the deadline, and how many blocks
    // took more than half of it or more than all of it; the same for the CPU time ("cpu_").
    void report (benchmark::State& state, double deadlineSeconds) const
    {
        state.counters["deadline_us"] = deadlineSeconds * 1.0e6;
        state.counters["blocks"] = (double) count();
        state.counters["over_deadline"] = (double) countOver (seconds, deadlineSeconds);
        state.counters["worst_share"] = worst() / deadlineSeconds;
        state.counters["worst_to_mean"] = mean() > 0.0 ? worst() / mean() : 0.0;

        for (const auto& [prefix, values] : { std::pair { std::string(), &seconds }, std::pair { std::string ("cpu_"), &cpuSeconds } })
        {
            state.counters[prefix + "mean_us"] = values->empty() ? 0.0 : sum (*values) / (double) values->size() * 1.0e6;
            state.counters[prefix + "p999_us"] = percentile (*values, 0.999) * 1.0e6;
            state.counters[prefix + "worst_us"] = worst (*values) * 1.0e6;
            state.counters[prefix + "over_half"] = (double) countOver (*values, 0.5 * deadlineSeconds);
            state.counters[prefix + "worst_block"] = (double) worstIndex (*values);
        }
    }

    // Each block's fastest time over runs of the same blocks from the same state: the work the block
    // itself carries. A cost that comes with the block (a periodic transform, a shifter's seek)
    // shows in every run and stays; what the machine added to one run (another program's thread,
    // the hypervisor taking the core away) seldom hits the same block in every run and goes.
    static BlockTimes fastestOfEach (const std::vector<BlockTimes>& runs)
    {
        BlockTimes fastest;
        if (runs.empty())
            return fastest;

        fastest = runs.front();
        for (const auto& run : runs)
            for (size_t i = 0; i < fastest.seconds.size(); ++i)
            {
                fastest.seconds[i] = i < run.seconds.size() ? std::min (fastest.seconds[i], run.seconds[i]) : fastest.seconds[i];
                fastest.cpuSeconds[i] = i < run.cpuSeconds.size() ? std::min (fastest.cpuSeconds[i], run.cpuSeconds[i]) : fastest.cpuSeconds[i];
            }
        return fastest;
    }

    // The "steady_" counters of fastestOfEach's times: mean, 99.9th percentile and worst block in
    // microseconds, the worst over the mean, where the worst falls and how many blocks took more
    // than half the deadline.
    void reportSteady (benchmark::State& state, double deadlineSeconds, int runs) const
    {
        state.counters["steady_runs"] = runs;
        state.counters["steady_mean_us"] = mean() * 1.0e6;
        state.counters["steady_p999_us"] = percentile (seconds, 0.999) * 1.0e6;
        state.counters["steady_worst_us"] = worst() * 1.0e6;
        state.counters["steady_worst_to_mean"] = mean() > 0.0 ? worst() / mean() : 0.0;
        state.counters["steady_worst_block"] = (double) worstIndex (seconds);
        state.counters["steady_over_half"] = (double) countOver (seconds, 0.5 * deadlineSeconds);
    }

private:
    static double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    static double sum (const std::vector<double>& values)
    {
        double total = 0.0;
        for (auto v : values)
            total += v;
        return total;
    }

    static double worst (const std::vector<double>& values) { return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end()); }

    // Which block was the slowest, counted from 0: a first block or a period tells a cause.
    static std::int64_t worstIndex (const std::vector<double>& values)
    {
        return values.empty() ? -1 : (std::int64_t) (std::max_element (values.begin(), values.end()) - values.begin());
    }

    // The time that the given share of blocks (0.999 for the 99.9th percentile) stays within.
    static double percentile (std::vector<double> values, double share)
    {
        if (values.empty())
            return 0.0;

        const auto index = std::min (values.size() - 1, (size_t) (share * (double) values.size()));
        std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) index, values.end());
        return values[index];
    }

    static std::int64_t countOver (const std::vector<double>& values, double limitSeconds)
    {
        return (std::int64_t) std::count_if (values.begin(), values.end(), [limitSeconds] (double s) { return s > limitSeconds; });
    }

    std::vector<double> seconds, cpuSeconds;
};

// Blocks of blockSize in at least secondsOfAudio at sampleRate, rounded up to whole multiples of
// 65536 samples: every cycle of the reverb's partitions divides that, so a run of this many blocks
// leaves the reverb where it began, and a further run meets each periodic cost in the same block.
inline std::int64_t blocksInRun (double secondsOfAudio, double sampleRate, int blockSize)
{
    constexpr double period = 65536.0;
    return (std::int64_t) (std::ceil (secondsOfAudio * sampleRate / period) * period) / blockSize;
}

// Registers run (state, type, blockSize) as "name/type<type>/<blockSize>" for each response type
// and the block lengths hosts use while recording, each over blocksInRun blocks.
template <typename Run>
bool registerPerTypeAndBlockSize (const std::string& name, Run run, std::initializer_list<int> types, double secondsOfAudio, double sampleRate)
{
    for (auto type : types)
        for (auto blockSize : { 64, 128, 256, 512 })
            benchmark::RegisterBenchmark ((name + "/type" + std::to_string (type) + "/" + std::to_string (blockSize)).c_str(), run, type, blockSize)
                ->Iterations ((benchmark::IterationCount) blocksInRun (secondsOfAudio, sampleRate, blockSize))
                ->UseManualTime()
                ->Unit (benchmark::kMicrosecond);
    return true;
}
