// The one way the benchmarks time a call: one monotonic clock, best of several runs.
#pragma once

#include <algorithm>
#include <chrono>

// Seconds per call: the best of seven runs, each repeating the call for about 0.3 s.
template <class Call> double BestSecondsPerCall(Call call) {
    constexpr int kRuns = 7;
    constexpr double kRunSeconds = 0.3;
    using Clock = std::chrono::steady_clock;
    int repeats = 1;
    for (;;) { // find a repeat count that fills a run
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i)
            call();
        if (std::chrono::duration<double>(Clock::now() - start).count() >= kRunSeconds / 4) break;
        repeats *= 2;
    }
    repeats *= 4;
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i)
            call();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
    }
    return best;
}
