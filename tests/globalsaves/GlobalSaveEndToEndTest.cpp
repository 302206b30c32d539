// The real bin/Orbisk, headless, on a game that saves its globals, changes them, loads them
// and shows what came back through the message-box log; then a group load restores its group.
#include "VmTestSupport.h"

#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "HeadlessRun.h"
#include "ProgramLaunch.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Assembler lines that reach into global `global` along member and element indices.
using Path = std::vector<int>;
// Each index is pushed and REF replaces page and index by the slot's content, so the path is
// walked one level at a time. At a string, structure or array the result is its page; at an int it
// is the value itself, which is why ShowInt can use it too.
std::string PageAt(int global, const Path& path) {
    std::string code = "  SH_GLOBALREF " + std::to_string(global) + "\n";
    for (int index : path) code += "  PUSH " + std::to_string(index) + "\n  REF\n";
    return code;
}
// The page and slot of the last index, pushed.
std::string SlotAt(int global, Path path) {
    // With no indices the slot is in the global page, at the global's own number. Otherwise the
    // page is reached with all but the last index; path is a copy, so shortening it leaves the
    // caller's alone.
    if (path.empty()) return "  PUSHGLOBALPAGE\n  PUSH " + std::to_string(global) + "\n";
    const int last = path.back();
    path.pop_back();
    return PageAt(global, path) + "  PUSH " + std::to_string(last) + "\n";
}
// Needs a slot to assign to, unlike SetText, which works on the string's page. The final POP
// leaves the stack as it was before.
std::string SetInt(int global, const Path& path, int value) {
    return SlotAt(global, path) + "  PUSH " + std::to_string(value) + "\n  ASSIGN\n  POP\n";
}
std::string SetText(int global, const Path& path, const std::string& text) {
    return PageAt(global, path) + "  SH_S_ASSIGN_STR0 \"" + text + "\"\n";
}
// Dimension sizes outermost first.
std::string Alloc(int global, const Path& path, const std::vector<int>& dims) {
    // Pushes the slot, the sizes and then how many sizes there are: {2, 2, 2} ends with PUSH 3.
    std::string code = SlotAt(global, path);
    for (int dim : dims) code += "  PUSH " + std::to_string(dim) + "\n";
    return code + "  PUSH " + std::to_string(dims.size()) + "\n  A_ALLOC\n";
}
// Consumes the integer on top: turns it into text, shows it and drops the box's result. Placed
// after a save or load call, it shows that call's result.
const char* const kShowTop = "  I_STRING\n  CALLSYS system.MsgBox\n  POP\n";
std::string ShowInt(int global, const Path& path) { return PageAt(global, path) + kShowTop; }
std::string ShowText(int global, const Path& path) { return PageAt(global, path) + "  CALLSYS system.MsgBox\n  POP\n"; }
// The 8 is the slot of g_count and must stay equal to kCount; adding a global before g_count moves
// it.
std::string Call(const char* call, const char* file, const char* group = nullptr) {
    std::string code = std::string("  S_PUSH \"鍵\"\n  S_PUSH \"") + file + "\"\n";
    if (group) code += std::string("  S_PUSH \"") + group + "\"\n  PUSHGLOBALPAGE\n  PUSH 8\n";
    return code + "  CALLSYS " + call + "\n";
}

// Slot numbers of the globals, so the order must match the .global lines below: g_name is 0 and
// g_count is 8.
enum { kName, kHero, kRank1, kRank2, kRank3, kRank4, kGold, kPlain, kCount };

// Only g_gold belongs to the group, hence a group count of 1.
const char* const kDeclarations = R"(
.main main
.group "party"
.struct Stats
  .member int hp
  .member array_int history dims=1
.end
.struct Hero
  .member int level
  .member string title
  .member struct stats struct=Stats
.end
.global string g_name
.global struct g_hero struct=Hero
.global array_int g_r1 dims=1
.global array_string g_r2 dims=2
.global array_int g_r3 dims=3
.global array_int g_r4 dims=4
.global int g_gold group=party
.global int g_plain
.global int g_count
)";

std::string GameSource() {
    std::string code;
    code += SetText(kName, {}, "勇者の名前");
    code += SetInt(kHero, {0}, 12) + SetText(kHero, {1}, "騎士") + SetInt(kHero, {2, 0}, 340);
    // Index 2 of the hero is stats and index 1 of that is history, so {2, 1, 2} is the third
    // history element.
    code += Alloc(kHero, {2, 1}, {3}) + SetInt(kHero, {2, 1, 2}, 7);
    code += Alloc(kRank1, {}, {3}) + SetInt(kRank1, {2}, 3);
    code += Alloc(kRank2, {}, {2, 2}) + SetText(kRank2, {1, 0}, "左下") + SetText(kRank2, {0, 1}, "右上");
    code += Alloc(kRank3, {}, {2, 2, 2}) + SetInt(kRank3, {1, 1, 1}, 111) + SetInt(kRank3, {0, 1, 0}, 10);
    code += Alloc(kRank4, {}, {2, 2, 2, 2}) + SetInt(kRank4, {1, 0, 1, 1}, 1011);
    code += SetInt(kGold, {}, 500) + SetInt(kPlain, {}, 1);
    code += Call("system.GlobalSave", "all.sav") + kShowTop;
    code += Call("system.GroupSave", "party.sav", "party") + kShowTop + ShowInt(kCount, {});

    // Everything changed, then loaded back.
    code += SetText(kName, {}, "") + SetInt(kHero, {0}, 0) + SetText(kHero, {1}, "") + SetInt(kHero, {2, 0}, 0);
    // The arrays shrink to one element per dimension, so places read later, such as {1, 0} of
    // g_r2, exist again only if the load rebuilds the shapes.
    code += Alloc(kHero, {2, 1}, {1}) + Alloc(kRank1, {}, {1}) + Alloc(kRank2, {}, {1, 1});
    code += Alloc(kRank3, {}, {1, 1, 1}) + Alloc(kRank4, {}, {1, 1, 1, 1});
    code += SetInt(kGold, {}, 0) + SetInt(kPlain, {}, 2);
    code += Call("system.GlobalLoad", "all.sav") + kShowTop;
    code += ShowText(kName, {}) + ShowInt(kHero, {0}) + ShowText(kHero, {1}) + ShowInt(kHero, {2, 0});
    code += ShowInt(kHero, {2, 1, 2}) + ShowInt(kRank1, {2}) + ShowText(kRank2, {1, 0}) + ShowText(kRank2, {0, 1});
    code += ShowInt(kRank3, {1, 1, 1}) + ShowInt(kRank3, {0, 1, 0}) + ShowInt(kRank4, {1, 0, 1, 1});
    code += ShowInt(kGold, {}) + ShowInt(kPlain, {});

    // The group file holds the gold only.
    code += SetInt(kGold, {}, 0) + SetInt(kPlain, {}, 3);
    // Just before this, gold is 0 and plain is 3. The group load must bring back 500 and leave the
    // 3.
    code += Call("system.GroupLoad", "party.sav", "party") + kShowTop;
    code += ShowInt(kGold, {}) + ShowInt(kPlain, {}) + ShowInt(kCount, {});
    return MainProgram(code, kDeclarations);
}

class GlobalSaveEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_);
        SetHeadlessRun(environment_, scratch_);
        // The ini text is converted to code page 932 before writing. Its GameName returns as the
        // caption of each box and as a folder in the save path.
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"GlobalSaveEndToEnd\"\nLoadDLL = { "
                                             "\"Sablewick.dll\" }\n"));
    }

    // Assembles the program into the game folder, then runs the built executable on that folder
    // with the prepared environment, for at most one minute.
    int Run(const std::string& source) {
        AssembleFile(source, game_ / "code.qvb");
        return LaunchAndWait(
            {.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
             .environment = environment_.Entries()},
            std::chrono::minutes(1));
    }

    // game_ is derived from scratch_, so scratch_ has to be declared first.
    TemporaryFolder scratch_{"globalsaves-e2e"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

TEST_F(GlobalSaveEndToEnd, SavedGlobalsComeBackAndAGroupLoadRestoresOnlyItsGroup) {
    EXPECT_EQ(Run(GameSource()), 0);
    std::vector<std::string> shown;
    for (const std::string& line : HeadlessRunBoxes(scratch_)) {
        // A log line is the caption, a tab and the text; the caption is checked and cut off so
        // that only the text is compared.
        ASSERT_EQ(line.rfind("ゲーム\t", 0), 0u) << line;
        shown.push_back(line.substr(std::string("ゲーム\t").size()));
    }
    EXPECT_THAT(shown, ElementsAre("1", "1", "1",                                        // saved; the group held one
                                   "1", "勇者の名前", "12", "騎士", "340", "7", "3",     // loaded
                                   "左下", "右上", "111", "10", "1011", "500", "1",      //
                                   "1", "500", "3", "1"));                               // the group only
    EXPECT_TRUE(fs::is_regular_file(scratch_.Path("Documents/Veldrane/ゲーム/SaveData/all.sav")));
}

} // namespace
