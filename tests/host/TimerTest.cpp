// The host's millisecond clock, on a clock source the test moves by hand.
#include "LTimer.h"

#include <gtest/gtest.h>

namespace {

// Checks the timer's arithmetic by handing it a clock function that returns a global variable.
// Each test using that clock sets the variable before it builds the timer, since the value carries
// over from one test to the next. The last test uses the default clock and can therefore check
// only that time does not run backwards.
uint32_t fakeNow = 0;
uint32_t FakeClock() {
    return fakeNow;
}

TEST(HostTimer, CountsFromTheBaseSetAtStartUp) {
    fakeNow = 5000;
    LTimer timer(FakeClock);
    EXPECT_EQ(timer.Get(), 5000u);
    timer.SetBase();
    fakeNow = 5250;
    EXPECT_EQ(timer.Get(), 250u);
    EXPECT_EQ(timer.GetMonotonicTime(), 5250u);
    timer.Reset(); // does nothing
    EXPECT_EQ(timer.Get(), 250u);
}

TEST(HostTimer, KeepsCountingThroughTheWrapOfTheCounter) {
    fakeNow = 0xFFFFFF00u;
    LTimer timer(FakeClock);
    timer.SetBase();
    uint32_t previous = timer.Get();
    for (uint32_t step = 0; step < 4; ++step) {
        // The differences rely on unsigned arithmetic modulo 2^32: at counter 0x00000000 the time
        // since base 0xFFFFFF00 is 0x100, not a huge or negative number.
        fakeNow += 0x80; // 0xFFFFFF80, 0x00000000, 0x00000080, 0x00000100
        uint32_t now = timer.Get();
        EXPECT_GT(now, previous) << "at counter " << fakeNow;
        EXPECT_EQ(now - previous, 0x80u);
        previous = now;
    }
}

TEST(HostTimer, RealClockNeverGoesBack) {
    LTimer timer;
    timer.SetBase();
    uint32_t previous = timer.Get();
    for (int i = 0; i < 1000; ++i) {
        uint32_t now = timer.Get();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
