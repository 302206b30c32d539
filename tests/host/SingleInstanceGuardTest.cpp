// The single-instance lock and the name of its file.
#include "SingleInstanceGuard.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HostSingleInstanceGuard : public testing::Test {
  protected:
    // Has to stay above runtimeFolder_, whose initialiser uses its path. Members are destroyed in
    // reverse order, so the folder outlives the environment setting that points to it.
    TemporaryFolder scratch_{"host"};
    ScopedEnvironment runtimeFolder_{"XDG_RUNTIME_DIR", scratch_.Path()};
};

TEST_F(HostSingleInstanceGuard, SecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds) {
    using Result = SingleInstanceGuard::Result;
    // Held by pointer so that the first guard can be ended in the middle of the test.
    auto first = std::make_unique<SingleInstanceGuard>();
    ASSERT_EQ(first->Acquire("DrumalMutex"), Result::Acquired);
    // The same second guard is refused and later succeeds, so a refusal must leave a guard able to
    // try again. The other guard shows that names do not block each other.
    SingleInstanceGuard second, other;
    EXPECT_EQ(second.Acquire("DrumalMutex"), Result::HeldElsewhere);
    EXPECT_EQ(other.Acquire("OtherGame"), Result::Acquired);
    first.reset();
    EXPECT_EQ(second.Acquire("DrumalMutex"), Result::Acquired);
}

TEST_F(HostSingleInstanceGuard, LockFileStaysInsideTheRuntimeFolder) {
    std::string folder = scratch_.Path() + "/";
    EXPECT_EQ(LockFilePath("DrumalMutex"), folder + "DrumalMutex.lock");
    // The slash becomes %2F and the backslash %5C, while the dots stay: without a separator, ".."
    // is just part of a file name.
    EXPECT_EQ(LockFilePath("../up\\x"), folder + "..%2Fup%5Cx.lock");
    // Escaping goes byte by byte: 0x83 is outside ASCII and 0x5C is the backslash, giving %83%5C.
    EXPECT_EQ(LockFilePath("\x83\x5C"), folder + "%83%5C.lock");
    // 400 characters exceed the 255 bytes that common Linux file systems allow for one file name,
    // so the name must be shortened. The last slash must still be the one ending the folder, so no
    // subfolder was added.
    std::string longPath = LockFilePath(std::string(400, 'n'));
    EXPECT_EQ(longPath.rfind('/'), folder.size() - 1);
    EXPECT_LT(longPath.size() - folder.size(), 255u);
    // Both names begin with the same 400 characters, so merely cutting them off would give one
    // lock file to two different games.
    EXPECT_NE(LockFilePath(std::string(400, 'n')), LockFilePath(std::string(401, 'n')));
    SingleInstanceGuard guard;
    EXPECT_EQ(guard.Acquire("../up"), SingleInstanceGuard::Result::Acquired);
    EXPECT_TRUE(std::filesystem::exists(folder + "..%2Fup.lock"));
}

TEST_F(HostSingleInstanceGuard, WithoutARuntimeFolderAPrivateFolderOfOurOwnIsUsed) {
    // Overrides the fixture's setting: nullopt leaves the variable unset, which makes the lock
    // path fall back to a folder below TMPDIR.
    ScopedEnvironment environment("XDG_RUNTIME_DIR", std::nullopt);
    environment.Set("TMPDIR", scratch_.Path());
    const std::string folder = scratch_.Path() + "/orbisk-" + std::to_string(getuid());
    // No guard has run yet, so it is this call that creates the folder examined next.
    EXPECT_EQ(LockFilePath("Game"), folder + "/Game.lock");
    struct stat status {};
    // lstat does not follow links, so the mode is that of the entry itself.
    ASSERT_EQ(lstat(folder.c_str(), &status), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so the mode must be
    // exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    SingleInstanceGuard guard;
    EXPECT_EQ(guard.Acquire("Game"), SingleInstanceGuard::Result::Acquired);
}

// A folder others could write to, or one that is not ours to trust, holds no lock: the
// guard says so instead of claiming the game runs already.
TEST_F(HostSingleInstanceGuard, AnUnsafeOrUnusableFolderIsReportedAsSuch) {
    const std::string own = scratch_.Path() + "/orbisk-" + std::to_string(getuid());
    const std::string elsewhere = scratch_.Path("elsewhere");
    std::filesystem::create_directory(elsewhere);
    const std::string missing = scratch_.Path("none");
    // Each prepare step sets up one bad folder. The first case calls chmod after mkdir because the
    // umask would otherwise take bits away from the 0777 it needs.
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::optional<std::string> runtimeFolder; // else our own folder in TMPDIR
    } cases[] = {
        {"our folder open to others", [&] { mkdir(own.c_str(), 0700); chmod(own.c_str(), 0777); }, std::nullopt},
        {"our folder a link", [&] { symlink(elsewhere.c_str(), own.c_str()); }, std::nullopt},
        {"our folder a file", [&] { std::ofstream(own) << "x"; }, std::nullopt},
        {"a runtime folder others may write to", [&] { chmod(elsewhere.c_str(), 0777); }, elsewhere},
        {"a runtime folder that is missing", [] {}, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before: a link is removed without touching its target, and elsewhere
        // gets back the mode that another case opens to 0777.
        std::filesystem::remove_all(own);
        chmod(elsewhere.c_str(), 0700);
        c.prepare();
        ScopedEnvironment environment("TMPDIR", scratch_.Path());
        // In the last two cases TMPDIR is usable, yet the path must be empty: a bad runtime folder
        // is refused, not replaced by the fallback.
        environment.Set("XDG_RUNTIME_DIR", c.runtimeFolder);
        EXPECT_EQ(LockFilePath("Game"), "");
        SingleInstanceGuard guard;
        EXPECT_EQ(guard.Acquire("Game"), SingleInstanceGuard::Result::Unavailable);
    }
    std::filesystem::remove_all(own);
}

TEST_F(HostSingleInstanceGuard, ALockFileThatCannotBeOpenedIsUnavailableNotRunning) {
    // A directory where the lock file should be cannot be opened as one.
    std::filesystem::create_directory(scratch_.Path("Game.lock"));
    // The runtime folder itself is usable here, so the result comes from the lock file alone.
    // HeldElsewhere would wrongly mean that another guard has the name.
    SingleInstanceGuard guard;
    EXPECT_EQ(guard.Acquire("Game"), SingleInstanceGuard::Result::Unavailable);
}

} // namespace
