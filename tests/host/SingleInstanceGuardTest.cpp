// The single-instance lock and the name of its file.
#include "SingleInstanceGuard.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

class HostSingleInstanceGuard : public testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) oldRuntimeFolder_ = old;
        hadRuntimeFolder_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", scratch_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntimeFolder_)
            setenv("XDG_RUNTIME_DIR", oldRuntimeFolder_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    ScratchFolder scratch_;
    std::string oldRuntimeFolder_;
    bool hadRuntimeFolder_ = false;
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
    std::string folder = scratch_.Path().string() + "/";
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
