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

    void addAll (const BlockTimes& other)
    {
        seconds.insert (seconds.end(), other.seconds.begin(), other.seconds.end());
        cpuSeconds.insert (cpuSeconds.end(), other.cpuSeconds.begin(), other.cpuSeconds.end());
    }

    double total() const { return sum (seconds); }
    double mean() const { return seconds.empty() ? 0.0 : total() / (double) seconds.size(); }
    std::int64_t count() const { return (std::int64_t) seconds.size(); }

    // Mean, 99.9th percentile and worst block in microseconds, the deadline, and how many blocks
    // took more than half of it or more than all of it; the same for the CPU time ("cpu_").
    void report (benchmark::State& state, double deadlineSeconds) const
    {
        state.counters["deadline_us"] = deadlineSeconds * 1.0e6;
        state.counters["blocks"] = (double) count();
        state.counters["over_deadline"] = (double) countOver (seconds, deadlineSeconds);
        state.counters["worst_share"] = worst (seconds) / deadlineSeconds;

        for (const auto& [prefix, values] : { std::pair { std::string(), &seconds }, std::pair { std::string ("cpu_"), &cpuSeconds } })
        {
            state.counters[prefix + "mean_us"] = values->empty() ? 0.0 : sum (*values) / (double) values->size() * 1.0e6;
            state.counters[prefix + "p999_us"] = percentile (*values, 0.999) * 1.0e6;
            state.counters[prefix + "worst_us"] = worst (*values) * 1.0e6;
            state.counters[prefix + "over_half"] = (double) countOver (*values, 0.5 * deadlineSeconds);
        }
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

// Registers run (state, type, blockSize) as "name/type<type>/<blockSize>" for each response type
// and the block lengths hosts use while recording, each over secondsOfAudio at sampleRate.
template <typename Run>
bool registerPerTypeAndBlockSize (const std::string& name, Run run, std::initializer_list<int> types, double secondsOfAudio, double sampleRate)
{
    for (auto type : types)
        for (auto blockSize : { 64, 128, 256, 512 })
            benchmark::RegisterBenchmark ((name + "/type" + std::to_string (type) + "/" + std::to_string (blockSize)).c_str(), run, type, blockSize)
                ->Iterations ((benchmark::IterationCount) std::ceil (secondsOfAudio * sampleRate / blockSize))
                ->UseManualTime()
                ->Unit (benchmark::kMicrosecond);
    return true;
}
