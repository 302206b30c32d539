// A clock the window tests move by hand.
#pragma once

#include <cstdint>

namespace window_test {

inline uint32_t fakeNow = 1000;
inline uint32_t FakeClock() {
    return fakeNow;
}

} // namespace window_test

namespace window_test {

// Moves on by 7 ms at every reading: for loops that wait on the clock.
inline uint32_t AdvancingClock() {
    return fakeNow += 7;
}

} // namespace window_test
