// Starting programs without a shell, in a chosen working folder.
#include "Process.h"

#include "PlatformTestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Checks that StartProgram runs a program directly, with the arguments and working folder it is
// given. The fixture writes a shell script that records what it received; a test starts it, waits
// with WaitForChild and then reads the record, since the program runs alongside the test. Failed
// starts are checked by the false result.
class PlatformProcess : public testing::Test {
  protected:
    void SetUp() override {
        // Records its first argument and its working folder in the file named by the second.
        folder.WriteFile("record.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$2\"\npwd >> \"$2\"\n");
        chmod(folder.Path("record.sh").c_str(), 0755);
        std::filesystem::create_directory(folder.Path("work"));
    }

    // Waits for the started program; StartProgram itself does not.
    static int WaitForChild() {
        int status = 0;
        // Waits for whichever child ends first, so a test should have one running at a time. -1
        // stands for a failed wait or a program ended by a signal.
        return waitpid(-1, &status, 0) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    PlatformTestFolder folder;
};

TEST_F(PlatformProcess, PassesArgumentsAsTheyAreInTheWorkingFolder) {
    // A shell would split this at the semicolon, run touch and expand the star. It has to arrive
    // as one argument, with no file named injected left in the working folder.
    const std::string argument = "two words; $(touch injected) `touch injected` *";
    ASSERT_TRUE(platform::StartProgram({folder.Path("record.sh"), argument, folder.Path("out.txt")},
                                       folder.Path("work")));
    EXPECT_EQ(WaitForChild(), 0);
    EXPECT_EQ(folder.ReadFile("out.txt"), argument + "\n" + folder.Path("work") + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("work/injected")));
}

TEST_F(PlatformProcess, FindsProgramsOnThePath) {
    // sh has no slash, so it is looked up on PATH; the empty folder name keeps the test's own
    // working folder.
    ASSERT_TRUE(platform::StartProgram({"sh", folder.Path("record.sh"), "x", folder.Path("out.txt")}, ""));
    EXPECT_EQ(WaitForChild(), 0);
    EXPECT_EQ(folder.ReadFile("out.txt"), "x\n" + std::filesystem::current_path().string() + "\n");
}

TEST_F(PlatformProcess, ReportsWhatCannotStart) {
    EXPECT_FALSE(platform::StartProgram({}, ""));
    EXPECT_FALSE(platform::StartProgram({folder.Path("missing-program")}, ""));
    EXPECT_FALSE(platform::StartProgram({"no-such-program-anywhere"}, ""));
    // The program exists and just the folder is missing: it must not run somewhere else instead.
    EXPECT_FALSE(platform::StartProgram({folder.Path("record.sh"), "x", folder.Path("out.txt")},
                                        folder.Path("missing-folder")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.txt")));
}

TEST_F(PlatformProcess, DesktopOpensOnlyWebAddressesAndPaths) {
    // Refused before anything is started.
    for (const char* target :
         {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "smb://host/share"})
        EXPECT_FALSE(platform::OpenWithDesktop(target, "")) << target;
}

} // namespace
