// Waiting for another process to end.
#include "ProcessWait.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(HostProcessWait, ReturnsOnlyOnceTheProcessHasEnded) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usleep(200 * 1000);
        _exit(0);
    }
    EXPECT_TRUE(WaitForProcessEnd(child));
    // Had the wait returned early, the child would not be waitable yet.
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), child);
}

TEST(HostProcessWait, NoSuchProcessReturnsAtOnce) {
    EXPECT_FALSE(WaitForProcessEnd(0));
    EXPECT_FALSE(WaitForProcessEnd(-5));
    EXPECT_FALSE(WaitForProcessEnd(2147483647));
}

} // namespace
