// Developer output lines on stderr.
#include "DebugOutput.h"

#include <gtest/gtest.h>

namespace {

// Captures stderr to check that CP932 text comes out as UTF-8, ended by one line feed, and that
// null gives an empty line.
TEST(PlatformDebugOutput, WritesOneUtf8LinePerCall) {
    testing::internal::CaptureStderr();
    platform::DebugOutput("\x95\x5C"
                          " shown\r\n");
    platform::DebugOutput("second");
    platform::DebugOutput(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xE8\xA1\xA8 shown\nsecond\n\n");
}

} // namespace
