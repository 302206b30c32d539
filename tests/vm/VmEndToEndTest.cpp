// End-to-end runs of the real bin/Orbisk, headless, on game folders made here: the
// machine's results reach the message-box log, its errors end the run.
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
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

class VmEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_);
        SetHeadlessRun(environment_, scratch_);
        WriteFileBytes(game_ / "Orbisk.ini",
                       platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"VmEndToEnd\"\nLoadDLL = { "
                                             "\"Sablewick.dll\" }\n"));
    }

    // Assembles the program into the game folder and runs Orbisk on it; the exit code. A
    // run that does not end within a minute is killed and fails.
    int Run(const std::string& source) {
        AssembleFile(source, game_ / "code.qvb");
        return RunGame();
    }

    // Runs Orbisk on the game folder as it is.
    int RunGame() {
        return LaunchAndWait(
            {.arguments = {BuiltFilePath("Orbisk"), "-D=" + BuiltFilesFolder(), game_.string()},
             .environment = environment_.Entries()},
            std::chrono::minutes(1));
    }

    std::vector<std::string> Boxes() const { return HeadlessRunBoxes(scratch_); }

    TemporaryFolder scratch_{"vm-e2e"};
    fs::path game_ = scratch_.Path("game");
    ChildEnvironment environment_;
};

// Shows the integer on top of the stack, which the box keeps.
const char* const kShowInt = "  I_STRING\n  CALLSYS system.MsgBox\n  POP\n";

TEST_F(VmEndToEnd, ResultsReachTheMessageBoxLogAndExitEndsWithZero) {
    std::string source = R"(
.main main
.global int g_start = 40
.struct Part constructor=Part@0 destructor=Part@1
  .member int v
.end
.struct Whole constructor=Whole@0 destructor=Whole@1
  .member struct part struct=Part
.end
.function void Part@0
  PUSH 1
  RETURN
.end
.function void Part@1
  PUSH 4
  RETURN
.end
.function void Whole@0
  PUSH 2
  RETURN
.end
.function void Whole@1
  PUSH 3
  RETURN
.end
)";
    source += kFibFunction;
    source += R"(.function int main
  .local int i
  PUSH 15
  CALLFUNC fib
)";
    source += kShowInt;
    // Constructors and destructors leave 1 2 3 4 on the stack: fold them into 1234.
    source += "  PUSH 1\n  NEW\n  DELETE\n  SWAP\n  PUSH 10\n  MUL\n  ADD\n  SWAP\n  PUSH 100\n  MUL\n  ADD\n"
              "  SWAP\n  PUSH 1000\n  MUL\n  ADD\n";
    source += kShowInt;
    source += "  SH_GLOBALREF 0\n  PUSH 2\n  ADD\n";
    source += kShowInt;
    source += "  F_PUSH 1.5\n  F_PUSH 3.0\n  F_MUL\n  PUSH 2\n  FTOS\n  CALLSYS system.MsgBox\n  POP\n";
    source += "  PUSH 0x7FFFFFFF\n  PUSH 1\n  LI_ADD\n";
    source += kShowInt;
    source += "  PUSH 7\n  PUSH 0\n  DIV\n";
    source += kShowInt;
    source += "  PUSH 0x80000000\n  PUSH -1\n  DIV\n";
    source += kShowInt;
    source += "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_EQ(Run(source), 0);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\t610", "ゲーム\t1234", "ゲーム\t42", "ゲーム\t4.50",
                                     "ゲーム\t2147483647", "ゲーム\t0", "ゲーム\t-2147483648"));
}

// In debug mode (the code file's key in a debug file beside it, both from qvbasm) Scroll
// Lock measures the calls: the report lands in the save folder, made for it, and the
// desktop opener (a stub on the PATH) gets its path. Outside debug mode nothing is measured.
TEST_F(VmEndToEnd, ScrollLockInDebugModeWritesTheCallProfileAndOpensIt) {
    fs::create_directories(game_ / "DLL");
    fs::copy_file(PROFILER_TEST_LIBRARY, game_ / "DLL" / "ProfilerTest.so");
    WriteFileBytes(game_ / "Orbisk.ini",
                   platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"VmEndToEnd\"\nLoadDLL = { "
                                         "\"Sablewick.dll\", \"ProfilerTest.dll\" }\n"));
    WriteFileBytes(scratch_.Path("bin/xdg-open"),
                   "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + scratch_.Path("opening") + "' && mv '" +
                       scratch_.Path("opening") + "' '" + scratch_.Path("opened.txt") + "'\n");
    fs::permissions(scratch_.Path("bin/xdg-open"), fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    environment_.Set("PATH", scratch_.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    WriteFileBytes(scratch_.Path("game.txt"), R"(.key 0x5EED
.main main
.library ProfilerTest
  .hllfunc void SetScrollLock (int on)
.end
.function int f
  .local int i
  SH_LOCALASSIGN 0, 0
loop:
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, 1000, loop
  PUSH 0
  RETURN
.end
.function int main
  PUSH 1
  CALLHLL ProfilerTest, SetScrollLock
  CALLSYS system.Peek
  CALLFUNC f
  CALLFUNC f
  CALLFUNC f
  PUSH 0
  CALLHLL ProfilerTest, SetScrollLock
  CALLSYS system.Peek
  PUSH 0
  CALLSYS system.Exit
.end
)");
    const fs::path saves = scratch_.Path("Documents/Veldrane/ゲーム/SaveData");
    const fs::path report = saves / "CallFuncProfile.txt";
    for (bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "no debug file");
        std::vector<std::string> assemble = {BuiltFilePath("qvbasm"), "assemble", scratch_.Path("game.txt"),
                                             "-o", (game_ / "code.qvb").string()};
        if (debugMode) assemble.insert(assemble.end(), {"-d", (game_ / "debug.qzd").string()});
        ASSERT_EQ(LaunchAndWait({.arguments = assemble}, std::chrono::minutes(1)), 0);
        EXPECT_EQ(RunGame(), 0);
        EXPECT_THAT(Boxes(), testing::IsEmpty());
        if (!debugMode) {
            EXPECT_FALSE(fs::exists(report));
            EXPECT_FALSE(fs::exists(scratch_.Path("opened.txt")));
            continue;
        }
        const std::string text = platform::Cp932ToUtf8(ReadFileBytes(report));
        EXPECT_THAT(text, testing::StartsWith("総時間リスト\r\n総時間 = "));
        EXPECT_THAT(text, testing::ContainsRegex(" ms \\|  *[0-9]+% \\|  *[0-9]+ μs/回 \\| f\r\n"));
        EXPECT_THAT(text, HasSubstr(" μs/回 | ProfilerTest.SetScrollLock\r\n"));
        EXPECT_THAT(text, testing::Not(HasSubstr("| main\r\n")));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(scratch_.Path("opened.txt")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_THAT(ReadFileLines(scratch_.Path("opened.txt")), ElementsAre(report.string()));
    }
}

// A save name from the program that leads out of the save folder: the copy fails like one
// to a file that cannot be written, and nothing is written outside the save folder. The
// names come from the functions' own names, the one text a program can make here.
TEST_F(VmEndToEnd, ASaveNameThatLeavesTheSaveFolderFailsAndWritesNothingOutside) {
    const fs::path saves = scratch_.Path("Documents/Veldrane/ゲーム/SaveData");
    fs::create_directories(saves);
    WriteFileBytes(saves / "main", "the source save");
    // Each copier copies the save named like its caller to the save named like itself.
    auto copier = [](const char* name) {
        return std::string(".function int \"") + name +
               "\"\n  PUSH 0\n  CALLSYS system.GetFuncStackName\n"
               "  PUSH 1\n  CALLSYS system.GetFuncStackName\n  CALLSYS system.CopySaveFile\n  RETURN\n.end\n";
    };
    std::string source = ".main main\n";
    source += copier("..\\\\..\\\\escaped.sav");
    source += copier("../escaped.sav");
    source += copier("copy.sav");
    source += ".function int main\n";
    for (const char* name : {"\"..\\\\..\\\\escaped.sav\"", "\"../escaped.sav\"", "\"copy.sav\""}) {
        source += std::string("  CALLFUNC ") + name + "\n";
        source += kShowInt;
    }
    source += "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_EQ(Run(source), 0);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\t0", "ゲーム\t0", "ゲーム\t1"));
    EXPECT_EQ(ReadFileBytes(saves / "copy.sav"), "the source save");
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path()))
        EXPECT_NE(entry.path().filename(), "escaped.sav") << entry.path();
}

TEST_F(VmEndToEnd, StructuresFloatsAndSaturationGiveTheirResults) {
    std::string source = R"(
.main main
.global int g_a = 5
.global int g_b = 6
.struct Point
  .member int x
  .member int y
.end
.function int Point@Sum
  .arg int k
  SH_STRUCTREF 0
  SH_STRUCTREF 1
  ADD
  SH_LOCALREF 0
  ADD
  RETURN
.end
.function int main
  .local struct a struct=Point
  .local struct b struct=Point
  SH_LOCALCREATE 0, Point
  SH_LOCALCREATE 1, Point
  SH_LOCALSTRUCT_ASSIGN_IMM 0, 0, 11
  SH_LOCALSTRUCT_ASSIGN_IMM 0, 1, 22
  SH_LOCALREF 1
  SH_LOCALREF 0
  PUSH 0
  SR_ASSIGN
  POP
  SH_LOCALREF 1
  PAGE_REF 1
)";
    source += kShowInt; // b.y after b := a: 22
    source += "  SH_LOCALSTRUCT_ASSIGN_IMM 1, 0, 99\n"
              "  PUSHLOCALPAGE\n  PUSH 0\n  PUSHLOCALPAGE\n  PUSH 1\n  PUSH 13\n  OBJSWAP\n"
              "  SH_LOCALREF 0\n  PAGE_REF 0\n";
    source += kShowInt; // a.x after the swap: 99
    source += "  SH_LOCALREF 1\n  PUSH 100\n  CALLMETHOD Point@Sum\n";
    source += kShowInt; // b.x + b.y + 100: 133
    source +=
        "  PUSHGLOBALPAGE\n  PUSH 0\n  PUSHGLOBALPAGE\n  PUSH 1\n  PUSH 10\n  OBJSWAP\n  SH_GLOBALREF 0\n";
    source += kShowInt; // g_a after the swap: 6
    source += "  PUSH 7\n  ITOF\n  F_PUSH 0.5\n  F_ADD\n  FTOI\n";
    source += kShowInt; // 7.5 truncated: 7
    source += "  F_PUSH 1.0\n  F_PUSH -0.0\n  F_DIV\n  PUSH -1\n  FTOS\n  CALLSYS system.MsgBox\n  POP\n";
    source += "  PUSH 65536\n  PUSH 65536\n  LI_MUL\n";
    source += kShowInt;
    source += "  PUSH 0\n  PUSH 1\n  LI_SUB\n";
    source += kShowInt;
    source += "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_EQ(Run(source), 0);
    EXPECT_THAT(Boxes(), ElementsAre("ゲーム\t22", "ゲーム\t99", "ゲーム\t133", "ゲーム\t6", "ゲーム\t7",
                                     "ゲーム\t0.000000", "ゲーム\t2147483647", "ゲーム\t0"));
}

struct SFailureCase {
    const char* name;
    const char* code;
    const char* message;
};

const SFailureCase kFailures[] = {
    {"UndefinedOpcode", ".op 71",
     "未定義命令コード【 71 】が現れました\\nQuellor.dllが最新かどうか確認してください"},
    {"UnknownFunction", "CALLFUNC 42", "存在しない関数番号42：命令コード【 CALLFUNC 】"},
    {"MissingPage", "PUSH 999\n  PUSH 0\n  REF", "【 REF 】命令\\n範囲外アクセスエラー"},
    {"EndOfMain", "RETURN", "main関数の処理が終わりました。\\nVMスタック残り = 0"},
    {"JumpOutsideTheCode", "JUMP 0x10000", "コード範囲外へのジャンプ (Offset = 65536)"},
    // A scenario jump leaves every function, then finds its target is none.
    {"JumpIntoAPlainFunction", "S_PUSH \"main\"\n  SJUMP",
     "関数【 main 】はシナリオ関数ではないのでジャンプできません"},
    {"JumpIntoNoFunction", "S_PUSH \"nowhere\"\n  SJUMP", "関数【 nowhere 】は存在しません"},
};

class VmEndToEndFailure : public VmEndToEnd, public testing::WithParamInterface<SFailureCase> {};

TEST_P(VmEndToEndFailure, ShowsTheMessageAndTheHostEnds) {
    const std::string source =
        std::string(".main main\n.function int main\n  ") + GetParam().code + "\n  RETURN\n.end\n";
    // Headless, a halted machine ends the host at once with a failure code.
    EXPECT_EQ(Run(source), 1);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], testing::StartsWith("Quellorｴﾗｰ\t"));
    EXPECT_THAT(boxes[0], HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Vm, VmEndToEndFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The instruction programs of the machine's own tests, run by the host: the boxes their
// expected files list, in order. One ends with main (a halt), the other with system.Exit.
struct SProgramCase {
    const char* name;
    int exitCode;
};

class VmEndToEndPrograms : public VmEndToEnd, public testing::WithParamInterface<SProgramCase> {};

TEST_P(VmEndToEndPrograms, ShowTheBoxesTheirExpectedFilesList) {
    const std::string program = std::string(VMOPS_PROGRAMS_DIR) + "/" + GetParam().name;
    EXPECT_EQ(Run(ReadFileBytes(program + ".txt")), GetParam().exitCode);
    std::vector<std::string> texts;
    for (const std::string& box : Boxes())
        if (box.starts_with("ゲーム\t")) texts.push_back(box.substr(box.find('\t') + 1));
    EXPECT_THAT(texts, testing::ElementsAreArray(ReadFileLines(program + ".expected")));
}

INSTANTIATE_TEST_SUITE_P(Vm, VmEndToEndPrograms,
                         testing::Values(SProgramCase{"instruction_families", 1},
                                         SProgramCase{"switches_arrays_sorts", 0},
                                         SProgramCase{"strings_characters", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VmEndToEnd, AssertAnsweredNoHalts) {
    environment_.Set("ORBISK_MSGBOX_ANSWER", "no");
    const char* source = R"(
.main main
.function int main
  PUSH 0
  PUSH 11
  I_STRING
  PUSH 22
  I_STRING
  PUSH 3
  ASSERT
  PUSH 5
  I_STRING
  CALLSYS system.MsgBox
  RETURN
.end
)";
    EXPECT_EQ(Run(source), 1);
    EXPECT_THAT(Boxes(), ElementsAre("アサート - Quellor\t【 22(3) 】\\n\\nＶＭを続行しますか？"));
}

// A game that lists a library of its own in LoadDLL calls it with the host object, a
// string, scalars and a reference; the library asks the machine for its error box and a
// game message.
TEST_F(VmEndToEnd, AProgramCallsALibraryFromItsLoadDLLList) {
    // The game's library folder by default.
    environment_.Set("ORBISK_MSGBOX_ANSWER", "ok"); // the error box continues
    fs::create_directories(game_ / "DLL");
    fs::copy_file(HLL_TEST_LIBRARY, game_ / "DLL" / "HllTest.so");
    WriteFileBytes(game_ / "Orbisk.ini",
                   platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"VmEndToEnd\"\nLoadDLL = { "
                                         "\"Sablewick.dll\", \"HllTest.dll\" }\n"));
    std::string source = R"(
.main main
.message "ゲームの言葉"
.global string asked = "ライブラリから"
.global int stored
.library HllTest
  .hllfunc int HasHost (imainsystem host)
  .hllfunc int AskMachine (imainsystem host, ref_string message, int index)
  .hllfunc string Describe (int v)
  .hllfunc void StoreInt (ref_int target, int value)
  .hllfunc int Digits (int a, int b, int c)
.end
.function int main
  PUSH 0
  CALLHLL HllTest, HasHost
)";
    source += kShowInt;
    for (int index : {0, 5}) {
        source += "  PUSH 0\n  PUSHGLOBALPAGE\n  PUSH 0\n  REF\n  PUSH " + std::to_string(index) +
                  "\n  CALLHLL HllTest, AskMachine\n";
        source += kShowInt;
    }
    source += "  PUSH 7\n  CALLHLL HllTest, Describe\n  CALLSYS system.MsgBox\n  POP\n";
    source += "  PUSHGLOBALPAGE\n  PUSH 1\n  PUSH 31\n  CALLHLL HllTest, StoreInt\n  SH_GLOBALREF 1\n";
    source += kShowInt;
    source += "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_EQ(Run(source), 0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 7u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "ゲーム\t1");
    // The error box shows the library's text; shown, it answers 1; the message has 12 bytes.
    EXPECT_THAT(boxes[1], HasSubstr("ライブラリから"));
    EXPECT_EQ(boxes[2], "ゲーム\t1012");
    EXPECT_THAT(boxes[3], HasSubstr("ライブラリから"));
    EXPECT_EQ(boxes[4], "ゲーム\t999");
    EXPECT_EQ(boxes[5], "ゲーム\tvalue=7");
    EXPECT_EQ(boxes[6], "ゲーム\t31");
}

// The sprite engine through its exports as a game calls them: started with the host,
// a sprite created, moved and asked where it is.
TEST_F(VmEndToEnd, AProgramDrivesTheSpriteEngineThroughItsExports) {
    WriteFileBytes(game_ / "Orbisk.ini",
                   platform::Utf8ToCp932("GameName = \"ゲーム\"\nBootName = \"VmEndToEnd\"\nLoadDLL = { "
                                         "\"Sablewick.dll\", \"Ostik.dll\", \"Pelvor.dll\", \"Lindeth.dll\", "
                                         "\"Glimmerine.dll\", \"Farrowmede.dll\", \"Harrowgale.dll\", "
                                         "\"Ambrel.dll\", \"Tamsel.dll\" }\n"));
    std::string source = R"(
.main main
.library Tamsel
  .hllfunc bool Init (imainsystem host, int memoryMB)
  .hllfunc bool SP_Create (int nSP, int nWidth, int nHeight, int r, int g, int b, int blend)
  .hllfunc bool SP_SetPos (int nSP, int x, int y)
  .hllfunc int SP_GetPosX (int nSP)
  .hllfunc int SP_GetPosY (int nSP)
  .hllfunc bool SP_IsUsing (int nSP)
.end
.function int main
  PUSH 0
  PUSH 16
  CALLHLL Tamsel, Init
)";
    source += kShowInt;
    source += "  PUSH 3\n  PUSH 8\n  PUSH 4\n  PUSH 255\n  PUSH 0\n  PUSH 0\n  PUSH 255\n  CALLHLL Tamsel, "
              "SP_Create\n";
    source += kShowInt;
    source += "  PUSH 3\n  PUSH 40\n  PUSH -7\n  CALLHLL Tamsel, SP_SetPos\n";
    source += kShowInt;
    for (const char* query : {"SP_GetPosX", "SP_GetPosY", "SP_IsUsing"}) {
        source += std::string("  PUSH 3\n  CALLHLL Tamsel, ") + query + "\n";
        source += kShowInt;
    }
    source += "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_EQ(Run(source), 0);
    EXPECT_THAT(Boxes(),
                ElementsAre("ゲーム\t1", "ゲーム\t1", "ゲーム\t1", "ゲーム\t40", "ゲーム\t-7", "ゲーム\t1"));
}

} // namespace
