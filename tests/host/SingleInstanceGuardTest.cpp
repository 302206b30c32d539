// The single-instance lock and the name of its file.
#include "SingleInstanceGuard.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

class HostSingleInstanceGuard : public testing::Test {
  protected:
    TemporaryFolder scratch_{"host"};
    ScopedEnvironment runtimeFolder_{"XDG_RUNTIME_DIR", scratch_.Path()};
};

TEST_F(HostSingleInstanceGuard, SecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<SingleInstanceGuard>();
    ASSERT_TRUE(first->Acquire("DrumalMutex"));
    SingleInstanceGuard second, other;
    EXPECT_FALSE(second.Acquire("DrumalMutex"));
    EXPECT_TRUE(other.Acquire("OtherGame"));
    first.reset();
    EXPECT_TRUE(second.Acquire("DrumalMutex"));
}

TEST_F(HostSingleInstanceGuard, LockFileStaysInsideTheRuntimeFolder) {
    std::string folder = scratch_.Path() + "/";
    EXPECT_EQ(LockFilePath("DrumalMutex"), folder + "DrumalMutex.lock");
    EXPECT_EQ(LockFilePath("../up\\x"), folder + "..%2Fup%5Cx.lock");
    EXPECT_EQ(LockFilePath("\x83\x5C"), folder + "%83%5C.lock");
    std::string longPath = LockFilePath(std::string(400, 'n'));
    EXPECT_EQ(longPath.rfind('/'), folder.size() - 1);
    EXPECT_LT(longPath.size() - folder.size(), 255u);
    EXPECT_NE(LockFilePath(std::string(400, 'n')), LockFilePath(std::string(401, 'n')));
    SingleInstanceGuard guard;
    EXPECT_TRUE(guard.Acquire("../up"));
    EXPECT_TRUE(std::filesystem::exists(folder + "..%2Fup.lock"));
}

TEST_F(HostSingleInstanceGuard, WithoutARuntimeFolderTheUserTemporaryLockIsUsed) {
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LockFilePath("Game"), "/tmp/Game-" + std::to_string(getuid()) + ".lock");
}

} // namespace
