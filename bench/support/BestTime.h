// The one way the benchmarks time calls: one monotonic clock, the best of several runs, and
// the runs of the calls compared with each other taking turns in one process.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <type_traits>

// How long a timing lasts: the best of `runs` runs of each call, each run repeating the call
// for about `seconds` (once at least).
struct RunLength {
    int runs;
    double seconds;
};
inline constexpr RunLength kStableRuns{7, 0.3};

// A call to time, and a run that times itself (its seconds, negative when it failed).
template <class Call>
concept TimedCall = std::is_invocable_v<Call&>;
template <class Run>
concept TimedRun = std::is_invocable_r_v<double, Run&>;

// The call that runs in `place` of round `round` when `count` calls take turns. The rounds
// follow a balanced Latin square (row 0, 1, n-1, 2, n-2, ... shifted by the round, then for an
// odd count the same rows reversed): over the rounds each call runs in every place and straight
// after every other call equally often, so that none always runs first, cold, or behind the one
// that empties the caches. Stepping through the permutations in lexicographic order would keep
// the first call first for (count - 1)! rounds.
inline size_t TurnOrder(size_t count, int round, size_t place) {
    const size_t rows = count % 2 ? 2 * count : count;
    const size_t row = size_t(round) % rows;
    const size_t column = row < count ? place : count - 1 - place;
    const size_t step = column == 0 ? 0 : column % 2 ? (column + 1) / 2 : count - column / 2;
    return (step + row) % count;
}

// The least seconds of each timed run over `runs` rounds, each round running every one once, in
// the round's order. A run times itself and returns its seconds, negative when it failed; a run
// that failed is not run again and its figure is negative.
template <size_t Count>
std::array<double, Count> BestOfRunsByTurns(int runs,
                                            const std::array<std::function<double()>, Count>& timedRuns) {
    std::array<double, Count> best;
    best.fill(-1);
    std::array<bool, Count> failed{};
    for (int round = 0; round < runs; ++round)
        for (size_t place = 0; place < Count; ++place) {
            const size_t i = TurnOrder(Count, round, place);
            if (failed[i]) continue;
            const double seconds = timedRuns[i]();
            failed[i] = seconds < 0;
            best[i] = failed[i] ? -1 : best[i] < 0 ? seconds : std::min(best[i], seconds);
        }
    return best;
}

// The same over runs given one by one.
template <TimedRun... Runs>
std::array<double, sizeof...(Runs)> BestOfRunsByTurns(int runs, Runs&&... timedRuns) {
    return BestOfRunsByTurns(runs, std::array<std::function<double()>, sizeof...(Runs)>{timedRuns...});
}

// The one clock, for the runs that time themselves too.
using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

namespace best_time {

// A run of `call` repeated as often as fills about `seconds`: the count is found once, by
// doubling it until a trial lasts a quarter of that; the first trial warms the call up. The
// count stops at kMostRepeats: a call the compiler has emptied takes no measurable time, and
// doubling for it would overflow the count and never end.
inline constexpr int kMostRepeats = 1 << 30;
template <class Call> std::function<double()> RepeatedRun(double seconds, Call& call) {
    int repeats = 1;
    for (;;) {
        const auto start = BenchClock::now();
        for (int i = 0; i < repeats; ++i)
            call();
        const double taken = SecondsSince(start);
        if (taken >= seconds / 4 || repeats >= kMostRepeats) {
            const double fitting = repeats * seconds / std::max(taken, 1e-9);
            repeats = int(std::clamp(fitting, 1.0, double(kMostRepeats)));
            break;
        }
        repeats *= 2;
    }
    return [&call, repeats] {
        const auto start = BenchClock::now();
        for (int i = 0; i < repeats; ++i)
            call();
        return SecondsSince(start) / repeats;
    };
}

} // namespace best_time

// Seconds per call of each call, the calls taking turns: each one's repeat count is found once,
// then `length.runs` rounds run each call for its count, in the round's order (TurnOrder);
// the best run of each counts. The calls compared with each other go into one timing, so that
// a busy moment of the machine or its drift over seconds falls on all of them alike.
template <TimedCall... Calls>
std::array<double, sizeof...(Calls)> BestSecondsByTurns(RunLength length, Calls&&... calls) {
    return BestOfRunsByTurns(length.runs, best_time::RepeatedRun(length.seconds, calls)...);
}

// The same over calls in an array, for timings that build their calls in a loop.
template <size_t Count>
std::array<double, Count> BestSecondsByTurns(RunLength length,
                                             const std::array<std::function<void()>, Count>& calls) {
    std::array<std::function<double()>, Count> runs;
    for (size_t i = 0; i < Count; ++i)
        runs[i] = best_time::RepeatedRun(length.seconds, calls[i]);
    return BestOfRunsByTurns(length.runs, runs);
}

// Seconds per call of a call timed alone (one compared with nothing timed in this process).
template <class Call> double BestSecondsPerCall(Call&& call) {
    return BestSecondsByTurns(kStableRuns, call)[0];
}
