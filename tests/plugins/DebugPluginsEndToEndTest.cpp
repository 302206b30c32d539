// Debug plug-ins end to end: bin/Orbisk, headless, runs the real VM on a game folder made
// here, in debug mode when the folder holds a debug file whose key is the code file's.
// The plug-ins trace what the host does to them; one of them posts menu commands from its
// Init, as the user would choose items once the game pumps its messages.
#include "AssembledCode.h"
#include "DebugFileBytes.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include "Encoding.h"
#include "FilePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kKey = 0x5EED;

// Pumps the messages ten times, then ends the game.
constexpr const char* kGame = R"(
.key 0x5EED
.main main
.function int main
  .local int i
  SH_LOCALASSIGN 0, 0
loop:
  CALLSYS system.Peek
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, 10, loop
  PUSH 0
  CALLSYS system.Exit
.end
)";

class DebugPluginsEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_ / "DP");
        fs::create_directories(commandLineFolder_);
        SetHeadlessRun(environment_, scratch_);
        environment_.LeaveOutInherited("HOST_PLUGIN_");
        Set("HOST_PLUGIN_TRACE", scratch_.Path("trace.log"));
        WriteFileBytes(
            game_ / "Orbisk.ini",
            platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"PluginEndToEnd\"\nLoadDLL = { "
                                  "\"Sablewick.dll\" }\n"));
        AssembleFile(kGame, game_ / "code.qvb");
    }

    void Set(const std::string& name, const std::string& value) { environment_.Set(name, value); }
    void DebugMode() { WriteFileBytes(game_ / "debug.qzd", DebugFileBytes("QDBG", 2, "KEYC", kKey)); }
    void AddPlugin(const fs::path& folder, const std::string& name) {
        fs::copy_file(fs::path(PLUGIN_TEST_LIBRARY_DIR) / "TracingPlugin.ykb", folder / (name + ".ykb"));
    }

    // The -D folder holds the plug-ins given there; the deliverables are found beside the
    // program. The exit code.
    int Run() {
        return LaunchAndWait(
            {.arguments = {BuiltFilePath("Orbisk"), "-D=" + commandLineFolder_.string(), game_.string()},
             .environment = environment_.Entries()},
            std::chrono::minutes(1));
    }

    std::vector<std::string> Boxes() const { return HeadlessRunBoxes(scratch_); }
    std::vector<std::string> Trace() const { return ReadFileLines(scratch_.Path("trace.log")); }
    size_t Count(const std::string& line) const {
        const std::vector<std::string> trace = Trace();
        return static_cast<size_t>(std::count(trace.begin(), trace.end(), line));
    }

    TemporaryFolder scratch_{"plugins-e2e"};
    fs::path game_ = scratch_.Path("game");
    fs::path commandLineFolder_ = scratch_.Path("dev");
    ChildEnvironment environment_;
};

std::string Numbered(int i) {
    return (i < 10 ? "p0" : "p") + std::to_string(i);
}

// The menu passes on the commands of the first ten items only.
TEST_F(DebugPluginsEndToEnd, OfTwelvePluginsTheMenuReachesTheFirstTen) {
    DebugMode();
    for (int i = 1; i <= 12; ++i)
        AddPlugin(game_ / "DP", Numbered(i));
    Set("HOST_PLUGIN_POST_p01", "40029,40030,40031,40020");
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(Count("p01 init window=1 system=1"), 1u);
    EXPECT_EQ(Count("p10 command"), 1u);
    EXPECT_EQ(Count("p01 command"), 1u);
    EXPECT_EQ(Count("p11 command") + Count("p12 command"), 0u);
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(Numbered(i));
        EXPECT_EQ(Count(Numbered(i) + " term"), 1u);
        EXPECT_EQ(Count(Numbered(i) + " unload"), 1u);
    }
    const std::vector<std::string> trace = Trace();
    // The commands reach the plug-ins inside the run, the first chosen first.
    auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    EXPECT_LT(at("p12 init window=1 system=1"), at("p10 command"));
    EXPECT_LT(at("p10 command"), at("p01 command"));
    EXPECT_LT(at("p01 command"), at("p01 term"));
}

// The restart (chosen on the menu and confirmed) loads the plug-ins again behind the same
// items; the item of one whose CreatePlugin now fails calls nothing.
TEST_F(DebugPluginsEndToEnd, ARestartReloadsThePluginsBehindTheSameItems) {
    DebugMode();
    AddPlugin(commandLineFolder_, "a");
    AddPlugin(game_ / "DP", "b");
    Set("ORBISK_MSGBOX_ANSWER", "yes");
    Set("HOST_PLUGIN_POST_a", "40006;40021,40020");
    Set("HOST_PLUGIN_NULL_CREATE", "b@2");
    EXPECT_EQ(Run(), 0);
    const std::string b = platform::ToSystemPath(game_.string()) + "\\DP\\b.ykb";
    EXPECT_THAT(Boxes(),
                ElementsAre("ゲーム\t『ゲーム』を再起動しますか？\\n\\n※セーブされていないデータは失われます",
                            "ゲーム\t【 " + b + " 】のCreatePlugin関数が失敗しました"));
    EXPECT_THAT(Trace(), ElementsAre("a load", "a create", "a init window=1 system=1", "b load", "b create",
                                     "b init window=1 system=1", "a term", "a unload", "b term", "b unload",
                                     "a load", "a create", "a init window=1 system=1", "b load", "b create",
                                     "a command", "a term", "a unload", "b unload"));
}

TEST_F(DebugPluginsEndToEnd, OutsideDebugModeNoPluginFileIsOpened) {
    AddPlugin(commandLineFolder_, "a");
    AddPlugin(game_ / "DP", "b");
    Set("HOST_PLUGIN_POST_a", "40020");
    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_THAT(Boxes(), IsEmpty());
}

} // namespace
