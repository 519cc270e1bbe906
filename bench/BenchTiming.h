#pragma once

// Timing and memory figures the benchmarks that measure side by side share.

#include <chrono>

#include <sys/resource.h>

using BenchClock = std::chrono::steady_clock;

// Runs `run` and adds the time it took to `total`.
template <typename Run>
void timed(BenchClock::duration &total, const Run &run)
{
    const BenchClock::time_point start = BenchClock::now();
    run();
    total += BenchClock::now() - start;
}

// The process's peak resident memory so far.
inline double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}
