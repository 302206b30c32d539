// Milliseconds, the nanosecond counter, and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the process started (monotonic; wraps only after 49 days).
uint32_t GetMilliseconds();
void SleepMilliseconds(uint32_t milliseconds);

// The monotonic clock in nanoseconds (from an unspecified start): the fine counter that
// measurements read, kNanosecondsPerSecond counts per second.
int64_t MonotonicNanoseconds();
inline constexpr uint64_t kNanosecondsPerSecond = 1000000000;

} // namespace platform
