// The millisecond clock.
#include "Clock.h"

#include <gtest/gtest.h>

namespace {

// Checks the millisecond clock against real sleeps; the unsigned difference stays right even if
// the counter wraps between two readings.
TEST(PlatformClock, SleepingAdvancesTheClockAtLeastThatFar) {
    uint32_t before = platform::GetMilliseconds();
    platform::SleepMilliseconds(30);
    uint32_t after = platform::GetMilliseconds();
    EXPECT_GE(after - before, 30u);
    platform::SleepMilliseconds(0);
    EXPECT_GE(platform::GetMilliseconds(), after);
}

} // namespace
