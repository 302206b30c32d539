// Switch, message and jump instructions on assembled programs: integer and string tables
// with and without default, MSG through the message function, SJUMP into scenario
// functions only, CALLONJUMP, and the function and file guards.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using VmOpsSwitch = VmOpsTest;

// Each probe runs one switch over a table of its own and pushes what it reached: 1 or 2
// for a case, 3 for the default, 0 for falling through.
TEST_F(VmOpsSwitch, TablesJumpByCaseThenDefaultThenFallThrough) {
    struct Probe {
        const char* push;
        const char* instruction;
        const char* table; // numbers (cases 1, 2, default), bare (case 1), words ("あ", "b", default), wordsBare ("b")
    };
    const Probe probes[] = {
        {"PUSH 2", "SWITCH", "numbers"},
        {"PUSH 9", "SWITCH", "numbers"},
        {"PUSH 9", "SWITCH", "bare"},
        {"PUSH 1", "SWITCH", "words"},
        {"S_PUSH \"あ\"", "STRSWITCH", "words"},
        {"S_PUSH \"B\"", "STRSWITCH", "words"},
        {"S_PUSH \"B\"", "STRSWITCH", "wordsBare"},
        {"S_PUSH \"b\"", "STRSWITCH", "numbers"},
    };
    std::string declarations, body;
    for (size_t i = 0; i < std::size(probes); ++i) {
        const std::string n = Int(static_cast<int64_t>(i));
        const std::string table = probes[i].table;
        if (table == "numbers")
            declarations += ".switch s" + n + " int default=other" + n + "\n  .case 1 one" + n + "\n  .case 2 two" +
                            n + "\n.end\n";
        else if (table == "bare")
            declarations += ".switch s" + n + " int\n  .case 1 one" + n + "\n.end\n";
        else if (table == "words")
            declarations += ".switch s" + n + " string default=other" + n + "\n  .case \"あ\" one" + n +
                            "\n  .case \"b\" two" + n + "\n.end\n";
        else
            declarations += ".switch s" + n + " string\n  .case \"b\" two" + n + "\n.end\n";
        body += std::string(probes[i].push) + "\n" + probes[i].instruction + " s" + n + "\nPUSH 0\nJUMP next" + n +
                "\none" + n + ":\nPUSH 1\nJUMP next" + n + "\ntwo" + n + ":\nPUSH 2\nJUMP next" + n + "\nother" + n +
                ":\nPUSH 3\nnext" + n + ":\n";
    }
    Run(declarations, body);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    // A string table never answers SWITCH, not even with its default; nor an integer
    // table STRSWITCH; matching is exact (B is not b).
    EXPECT_THAT(Stack(), ElementsAre(2, 3, 0, 0, 1, 3, 0, 0));
}

TEST_F(VmOpsSwitch, MessagesGoToTheMessageFunction) {
    // The message function keeps what it was given in globals 0 to 2.
    Run(R"(
.msgfunc message
.message "一行目"
.message "second"
.global int number
.global int count
.global string text
.function void message
  .arg int number
  .arg int count
  .arg string text
  SH_GLOBALREF 2
  SH_LOCAL_S_REF 2
  S_ASSIGN
  S_POP
  PUSHGLOBALPAGE
  PUSH 0
  SH_LOCALREF 0
  ASSIGN
  POP
  PUSHGLOBALPAGE
  PUSH 1
  SH_LOCALREF 1
  ASSIGN
  POP
  RETURN
.end
)",
        "MSG \"second\"\nPUSH 5\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(5));
    EXPECT_EQ(Global(0), 1);
    EXPECT_EQ(Global(1), 2);
    EXPECT_EQ(Text(Global(2)), "second");
}

TEST_F(VmOpsSwitch, WithoutMessageOrOnJumpFunctionNothingHappens) {
    Run(".message \"m\"\n", "MSG \"m\"\nPUSH 7\nCALLONJUMP\nFUNC #99\nENDFUNC #99\nEOF #99\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(7));
}

TEST_F(VmOpsSwitch, OnJumpCallsItsFunctionWithTheValue) {
    Run(R"(
.onjump onJump
.global int seen
.function void onJump
  .arg int value
  PUSHGLOBALPAGE
  PUSH 0
  SH_LOCALREF 0
  ASSIGN
  POP
  RETURN
.end
)",
        "PUSH 41\nCALLONJUMP\nPUSH 1\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(1));
    EXPECT_EQ(Global(0), 41);
}

// main calls helper, which jumps: helper and main are left, the scenario runs with the
// argument left on the stack and shows a box; its return then runs the code after SJUMP.
const char* const kJumps = R"(
.main main
.global int reached
.function void scene scenario
  .arg int value
  PUSHGLOBALPAGE
  PUSH 0
  SH_LOCALREF 0
  ASSIGN
  POP
  S_PUSH "scene"
  CALLSYS system.MsgBox
  SP_DEC
  RETURN
.end
.function void plain
  RETURN
.end
.function void helper
  .local string name
  PUSH 12
  S_PUSH "%TARGET%"
  SJUMP
  S_PUSH "after"
  CALLSYS system.MsgBox
  SP_DEC
  CALLSYS system.Exit
.end
.function int main
  CALLFUNC helper
  PUSH 0
  RETURN
.end
)";

std::string Jumps(const std::string& target) {
    std::string source = kJumps;
    source.replace(source.find("%TARGET%"), 8, target);
    return source;
}

TEST_F(VmOpsSwitch, ScenarioJumpLeavesEveryFunctionFirst) {
    RunProgram(Jumps("scene"));
    EXPECT_EQ(Global(0), 12);
    std::vector<std::string> texts;
    for (const std::string& box : Boxes()) texts.push_back(box.substr(box.find('\t') + 1));
    EXPECT_THAT(texts, ElementsAre("scene", "after")) << testing::PrintToString(Errors());
    EXPECT_EQ(vm_->Frames().Count(), 1); // only the bottom record
}

TEST_F(VmOpsSwitch, ScenarioJumpRefusesOtherTargets) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "関数【 plain 】はシナリオ関数ではないのでジャンプできません"},
        {"nowhere", "関数【 nowhere 】は存在しません"},
    };
    for (const auto& [target, message] : cases) {
        TearDown();
        SetUp();
        RunProgram(Jumps(target));
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(message)));
        EXPECT_EQ(Global(0), 0);
    }
}

TEST_F(VmOpsSwitch, GuardsStopWithTheFunctionOrFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"FUNC main", "main関数の中に処理が突入しました。"},
        {"ENDFUNC main", "【 main 】関数の終端に到達しました"},
        {"EOF \"start.jaf\"", "start.jafファイルの終端に処理が到達しました"},
        {"PUSH 1\nSWITCH #7", "無効なswitchテーブルです。命令コード【 CMD_SWITCH 】"},
    };
    for (const auto& [code, message] : cases) {
        TearDown();
        SetUp();
        Run(code);
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(message))) << code;
    }
}

} // namespace
