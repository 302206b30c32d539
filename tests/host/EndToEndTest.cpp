// End-to-end runs of bin/Orbisk, headless, on a game folder made by each test, with the
// test VM and the counting libraries recording what the host does to them.
#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

// Used both as the default value of the library switch and as the source of libraries that a test
// copies.
const char* const kLibraries = HOST_TEST_LIBRARY_DIR;

// The host runs as a child process, so a test works through files: it writes Orbisk.ini and sets
// variables first, then runs the host, and afterwards reads the message log and the trace.
class HostEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        // Creates the game folder along with its DLL folder, so WriteIni can write there at once.
        fs::create_directories(game_ / "DLL");
        SetHeadlessRun(environment_, scratch_);
        // The test libraries' settings of this process's environment are left out too.
        environment_.LeaveOutInherited("HOST_TEST_");
        Set("HOST_TEST_TRACE", trace_.string());
    }

    // Changes only what the next started child receives, so it has to come before Start or Run.
    void Set(const std::string& name, const std::string& value) { environment_.Set(name, value); }

    // Orbisk.ini, written in UTF-8 here and stored as CP932.
    void WriteIni(const std::string& utf8) {
        // The path is fixed, so a second call in one test replaces the configuration of the first.
        WriteFileBytes(game_ / "Orbisk.ini", platform::Utf8ToCp932(utf8));
    }
    // The text is pasted between the braces as it stands: callers bring their own quotes and
    // commas, and an empty text gives an empty list.
    void WriteIniWithLibraries(const std::string& loadDLL) {
        WriteIni("GameName = \"ゲーム\"\nBootName = \"HostTestBoot\"\nLoadDLL = { " + loadDLL + " }\n");
    }

    // Starts Orbisk with the library folder switch and the game folder as a bare argument.
    pid_t Start(const std::string& libraryFolder = kLibraries) {
        // Returns while the child is still running. The caller has to pass the process to Wait, or
        // end it.
        return Launch({.arguments = {BuiltFilePath("Orbisk"), "-D=" + libraryFolder, game_.string()},
                       .environment = environment_.Entries()});
    }

    // The exit code; a run that does not end within two minutes is killed and fails.
    static int Wait(pid_t process) { return WaitForExit(process, std::chrono::minutes(2)); }

    int Run(const std::string& libraryFolder = kLibraries) { return Wait(Start(libraryFolder)); }

    std::vector<std::string> Boxes() const { return HeadlessRunBoxes(scratch_); }
    std::vector<std::string> Trace() const { return ReadFileLines(trace_); }

    // The host's IMainSystem as the broker recorded it.
    std::string HostPointer() const {
        // "Hostcore set " is 13 characters long, so the rest of the line is the recorded pointer.
        // Without such a line the substitute text ends up in the expected trace and makes the
        // comparison fail.
        for (const std::string& line : Trace())
            if (line.rfind("Hostcore set ", 0) == 0) return line.substr(13);
        return "(not registered)";
    }

    // One run of the VM with the two counting libraries loaded before it.
    std::vector<std::string> RunCycle(int run, bool asksRestart) const {
        // The pointer differs from run to run and is read from the trace, so this can only be
        // called once the host has written it.
        std::vector<std::string> lines = {"CountA load 1", "CountB load 1", "vm load 1",
                                          "vm init " + HostPointer() + " self=1",
                                          "vm run " + std::to_string(run)};
        if (asksRestart) lines.push_back("vm asked restart once=1");
        // The libraries go in the reverse order of their loading, after the callback is released
        // and before the VM itself is unloaded.
        for (const char* line : {"callback release", "CountB unload", "CountA unload", "vm unload"})
            lines.push_back(line);
        return lines;
    }

    // Declared first because the paths below are made from it.
    TemporaryFolder scratch_{"host"};
    fs::path game_ = scratch_.Path("game");
    fs::path runtime_ = scratch_.Path("run"); // the runtime folder of the headless runs
    fs::path trace_ = scratch_.Path("trace.log");
    ChildEnvironment environment_;
};

TEST_F(HostEndToEnd, RunsTheVMWithTheHostAndEndsWithZero) {
    WriteIniWithLibraries("\"CountA.dll\", \"CountB.dll\"");
    EXPECT_EQ(Run(), 0);
    // The broker's lines frame the cycle: it is loaded and given the host before the first
    // library, and unloaded after the VM.
    std::vector<std::string> expected = {"Hostcore load", "Hostcore set " + HostPointer()};
    for (const std::string& line : RunCycle(1, false))
        expected.push_back(line);
    expected.push_back("Hostcore unload");
    EXPECT_EQ(Trace(), expected);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(HostEndToEnd, EachRestartReloadsTheLibrariesButNotTheBroker) {
    WriteIniWithLibraries("\"CountA.dll\", \"CountB.dll\"");
    // Three restarts make four runs: runs 1 to 3 ask for another, and run 4 ends the program.
    Set("HOST_TEST_VM", "restart:3");
    EXPECT_EQ(Run(), 0);
    // Every load counts 1 again: the libraries were really unloaded in between.
    std::vector<std::string> expected = {"Hostcore load", "Hostcore set " + HostPointer()};
    for (int run = 1; run <= 4; ++run)
        for (const std::string& line : RunCycle(run, run <= 3))
            expected.push_back(line);
    // Stands outside the loop, as do the load and set lines: the broker appears once however many
    // runs there are.
    expected.push_back("Hostcore unload");
    EXPECT_EQ(Trace(), expected);
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(HostEndToEnd, LibraryMissingOnRestartEndsThroughShutdownWithFailure) {
    // A copy under its own name, so that its disappearance leaves the shared test libraries
    // untouched. The configuration asks for Vanish.dll and the host finds Vanish.so.
    fs::copy_file(fs::path(kLibraries) / "CountA.so", game_ / "DLL" / "Vanish.so");
    WriteIniWithLibraries("\"Vanish.dll\"");
    Set("HOST_TEST_VM", "vanish:1");
    Set("HOST_TEST_VANISH", (game_ / "DLL" / "Vanish.so").string());
    EXPECT_EQ(Run(), 255);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\tDLL【 Vanish.dll 】の読み込みに失敗しました"));
    std::vector<std::string> trace = Trace();
    // The first run took place and the second never began, so the failure belongs to the reload.
    // The broker's unload as last line shows that the normal shutdown was still passed through.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "vm run 1"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "vm run 2"), 0);
    EXPECT_EQ(trace.back(), "Hostcore unload");
}

TEST_F(HostEndToEnd, DuplicateLibraryNamesAreReportedAndBothLoaded) {
    // The list holds CountA.dll and sub\CountA.dll. The message gives the bare file name, so names
    // count as duplicates even when their folders differ.
    WriteIniWithLibraries("\"CountA.dll\", \"sub\\CountA.dll\"");
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\tDLL【 CountA.dll 】は重複してロードされています"));
    std::vector<std::string> trace = Trace();
    // Both loads count 1 rather than 1 and 2, so each entry got a library with a counter of its
    // own.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CountA load 1"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CountA unload"), 2);
}

// The first instance is held inside its run until the release file appears, so the second one is
// sure to start while the first is alive.
TEST_F(HostEndToEnd, SecondInstanceIsRefusedAndTheFirstRunsOn) {
    WriteIniWithLibraries("");
    fs::path release = scratch_.Path("release");
    Set("HOST_TEST_VM", "hold");
    Set("HOST_TEST_RELEASE", release.string());
    pid_t first = Start();
    // The trace is the only sign from the child that its VM has started, so it is read again on
    // each call.
    auto running = [this] {
        std::vector<std::string> trace = Trace();
        return std::find(trace.begin(), trace.end(), "vm run 1") != trace.end();
    };
    timespec pause{0, 10 * 1000 * 1000};
    // At most 12000 pauses of 10 ms, about two minutes, the same patience as Wait has.
    for (int i = 0; i < 12000 && !running(); ++i)
        nanosleep(&pause, nullptr);
    if (!running()) {
        // FAIL leaves the test at once, so the held child is killed and collected first. Otherwise
        // it would outlive the test and its scratch folder.
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        FAIL() << "the first instance did not start its run";
    }

    // Uses the same environment and game folder as the first instance, so both compete for the
    // same game.
    EXPECT_EQ(Run(), 255);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\t『ゲーム』は、\\n既に起動しています"));

    // The file only has to exist. The first instance must then end with 0, which shows that the
    // refused one did not disturb it.
    WriteFileBytes(release, "");
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Trace().back(), "Hostcore unload");
}

TEST_F(HostEndToEnd, ALockFolderOthersMayWriteToIsReportedNotTakenForARunningGame) {
    WriteIniWithLibraries("");
    // Opens the folder to everyone. The message must then speak of the file that could not be
    // made, not of a game already running.
    fs::permissions(runtime_, fs::perms::all);
    EXPECT_EQ(Run(), 255);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\t『ゲーム』の起動確認用のファイルを作成できませんでした"));
    // Gives the folder back to its owner alone, whatever the checks above found, since they do not
    // end the test.
    fs::permissions(runtime_, fs::perms::owner_all);
}

// The parent steps are tried in the game name and in the save folder, and an absolute path in the
// save folder. In the first case the game name is also the title of the message.
TEST_F(HostEndToEnd, AGameNameOrSaveFolderThatLeavesTheUserFolderEndsStartUp) {
    const struct {
        const char* ini;
        const char* box;
    } cases[] = {
        {"GameName = \"..\\..\\外\"\n", "..\\..\\外\tフォルダ【 ..\\..\\外 】は使用できません"},
        {"GameName = \"ゲーム\"\nSaveFolder = \"..\\..\\外\"\n", "ゲーム\tフォルダ【 ..\\..\\外 】は使用できません"},
        {"GameName = \"ゲーム\"\nSaveFolder = \"/tmp\"\n", "ゲーム\tフォルダ【 /tmp 】は使用できません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // Empties the log between cases, since ElementsAre expects exactly one message and would
        // also see those of earlier cases.
        fs::remove(HeadlessRunBoxLog(scratch_));
        WriteIni(std::string(c.ini) + "BootName = \"HostTestBoot\"\n");
        EXPECT_EQ(Run(), 255);
        EXPECT_THAT(Boxes(), ElementsAre(c.box));
        // The refusal has to come before a folder is created, not after.
        EXPECT_FALSE(fs::exists(scratch_.Path("外")));
    }
}

// One way for the start to fail before the first run. The name also becomes part of the test's
// name.
struct StartUpFailure {
    const char* name;
    const char* vmMode;
    const char* loadDLL;       // null: no Orbisk.ini at all
    const char* libraryFolder; // below the test library folder
    const char* box;           // the end of the one message shown
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its reports. Without
// it the struct would be shown as raw bytes.
void PrintTo(const StartUpFailure& failure, std::ostream* out) {
    *out << failure.name;
}

// In the MissingLibrary row CountA comes before the missing name, so one library is already loaded
// when the failure comes. An empty loadDLL still writes a configuration, unlike the null in the
// first row.
const StartUpFailure kStartUpFailures[] = {
    {"MissingConfiguration", "end", nullptr, "", "Orbisk.ini 】の読み込みに失敗しました"},
    {"MissingLibrary", "end", "\"CountA.dll\", \"Missing.dll\"", "",
     "\tDLL【 Missing.dll 】の読み込みに失敗しました"},
    {"VMWithoutEntry", "end", "", "/noentry", "\t【 GetInterface 】の取得に失敗しました"},
    {"VMEntryAnswersNull", "nullentry", "", "", "\t【 GetInterface 】に失敗しました"},
    {"VMInitFails", "initfail", "", "", "ゲーム\ttest VM refused Init"},
};

class HostEndToEndStartUp : public HostEndToEnd, public testing::WithParamInterface<StartUpFailure> {};

TEST_P(HostEndToEndStartUp, ShowsItsMessageAndEndsWithFailure) {
    const StartUpFailure& failure = GetParam();
    // Tests the pointer, not the text: null leaves the game folder without Orbisk.ini, while ""
    // writes one with an empty list.
    if (failure.loadDLL) WriteIniWithLibraries(failure.loadDLL);
    Set("HOST_TEST_VM", failure.vmMode);
    EXPECT_EQ(Run(std::string(kLibraries) + failure.libraryFolder), 255);
    // Exactly one message is allowed. Only its end is compared, because the title and any path
    // before it vary between the rows.
    EXPECT_THAT(Boxes(), ElementsAre(EndsWith(failure.box)));
    std::vector<std::string> trace = Trace();
    // None of the failures may let the VM reach its run, not even those found after the VM is
    // loaded.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "vm run 1"), 0);
    // Whatever was loaded is unloaded again.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "CountA load 1"),
              std::count(trace.begin(), trace.end(), "CountA unload"));
}

// The row's name replaces the index in the test name, as in
// Host/HostEndToEndStartUp.ShowsItsMessageAndEndsWithFailure/MissingLibrary. The names must
// therefore be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Host, HostEndToEndStartUp, testing::ValuesIn(kStartUpFailures),
                         [](const testing::TestParamInfo<StartUpFailure>& info) { return info.param.name; });

} // namespace
