// The instructions the dispatcher carries out itself, and its bounds checks.
#include "VmTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// Runs short instruction bodies from two tables, one for results and one for errors, each on a
// fresh machine. A result case is judged by the operand stack it leaves, and its body runs twice:
// once in the machine's own loop and once instruction by instruction, so both ways of executing
// must agree. An error case must stop the machine with one dialog that cannot be continued. Two
// further tests run programs whose code ends too early, which the tables' bodies do not cover.
struct SStackCase {
    const char* name;
    const char* code;
    std::vector<int32_t> stack; // after the run, bottom first
};

// The operand stack holds 32-bit cells, so a float result is compared by its bits.
constexpr int32_t kFloatOne = 0x3F800000;       // 1.0f
// The bit pattern lies above INT32_MAX, so it is written as the negative number with the same
// bits: 0x100000000 - 0xBF800000 = 0x40800000.
constexpr int32_t kFloatMinusOne = -0x40800000; // -1.0f as bits 0xBF800000

// Some values worth tracing: DUP2 makes 1 2 1 2 and SWAP turns the last pair into 2 1. A shift by
// 33 uses 33 & 31 = 1, so 1 becomes 2, and RSHIFT keeps the sign, so -8 becomes -4. The local
// shortcuts compute 10 + 1 + 1 - 1 - 4 = 7. In the signed comparisons of a local, -5 > 3 fails and
// falls through to PUSH 1; an unsigned comparison would jump and lose that 1. FTOI answers INT_MIN
// both for 3e9, which does not fit, and for a NaN.
const SStackCase kStackCases[] = {
    {"PushPopDup", "PUSH 5\nPUSH 6\nPOP\nDUP", {5, 5}},
    {"Dup2Swap", "PUSH 1\nPUSH 2\nDUP2\nSWAP", {1, 2, 2, 1}},
    {"Arithmetic", "PUSH 7\nPUSH 3\nSUB\nPUSH 4\nMUL\nPUSH 1\nADD", {17}},
    {"WrapAround", "PUSH 0x7FFFFFFF\nPUSH 1\nADD\nPUSH 0x80000000\nINV", {INT_MIN, INT_MIN}},
    {"Bitwise",
     "PUSH 12\nPUSH 10\nAND\nPUSH 12\nPUSH 10\nOR\nPUSH 12\nPUSH 10\nXOR\nPUSH 0\nCOMPL",
     {8, 14, 6, -1}},
    {"ShiftsTakeTheLowFiveBits", "PUSH 1\nPUSH 33\nLSHIFT\nPUSH -8\nPUSH 1\nRSHIFT", {2, -4}},
    {"SignedComparisons",
     "PUSH -1\nPUSH 1\nLT\nPUSH -1\nPUSH 1\nGT\nPUSH 2\nPUSH 2\nLTE\nPUSH 1\nPUSH 2\nGTE\nPUSH 1\nPUSH "
     "2\nNOTE\nPUSH 2\n"
     "PUSH 2\nEQUALE",
     {1, 0, 1, 0, 1, 1}},
    {"NotAndItob", "PUSH 0\nNOT\nPUSH 7\nNOT\nPUSH -3\nITOB\nPUSH 0\nITOB", {1, 0, 1, 0}},
    {"ItoliClampsAtZero", "PUSH -1\nITOLI\nPUSH 7\nITOLI\nPUSH 0\nITOLI", {0, 7, 0}},
    {"FtoiTruncatesAndSaturates",
     "F_PUSH -1.5\nFTOI\nF_PUSH 3e9\nFTOI\nF_PUSH #0x7FC00000\nFTOI",
     {-1, INT_MIN, INT_MIN}},
    {"ItofAndFloatNegation", "PUSH 1\nITOF\nF_PUSH 1.0\nF_INV", {kFloatOne, kFloatMinusOne}},
    {"LocalShortcuts",
     "SH_LOCALASSIGN 2, 10\nSH_LOCALINC 2\nSH_LOCALINC 2\nSH_LOCALDEC 2\nSH_LOCALASSIGN_SUB_IMM 2, "
     "4\nSH_LOCALREF 2",
     {7}},
    {"GlobalShortcuts",
     "SH_GLOBAL_ASSIGN_IMM 1, 9\nSH_LOCALASSIGN 0, 4\nSH_GLOBAL_ASSIGN_LOCAL 0, 0\nSH_GLOBALREF "
     "0\nSH_GLOBALREF 1",
     {4, 9}},
    {"JumpAndConditionalBranches",
     "JUMP over\nPUSH 99\nover:\nPUSH 0\nIFZ a\nPUSH 98\na:\nPUSH 1\nIFNZ b\nPUSH 97\nb:\nPUSH 1\nIFZ "
     "c\nPUSH 5\nc:",
     {5}},
    {"LocalCompareShortcutsAreSigned",
     "SH_LOCALASSIGN 0, -5\nSH_IF_LOC_GT_IMM 0, 3, no\nPUSH 1\nno:\nSH_IF_LOC_LT_IMM 0, 3, yes\nPUSH "
     "2\nyes:\n"
     "SH_IF_LOC_GE_IMM 0, -5, ge\nPUSH 3\nge:\nSH_IF_LOC_NE_IMM 0, -5, ne\nPUSH 4\nne:",
     {1, 4}},
    {"CheckudoOfMinusOneDoesNothing", "PUSH -1\nCHECKUDO\nPUSH 3", {3}},
    {"PagesOfTheFrames", "PUSHSTRUCTPAGE\nPUSHLOCALPAGE\nPUSHGLOBALPAGE\nNOTE", {-1, 1}},
};

// Each row becomes a test of its own, so a failure in one leaves the others running.
class VmInlineInstruction : public testing::TestWithParam<SStackCase> {};

TEST_P(VmInlineInstruction, LeavesTheExpectedStack) {
    VmFixture fixture;
    // GlobalShortcuts writes slots 0 and 1, so both globals must exist; the other bodies ignore
    // them.
    const std::string globals = ".global int g0\n.global int g1\n";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(GetParam().code, globals)));
    // Checked apart from the stack, because a body that fails late could still leave the expected
    // cells behind.
    EXPECT_THAT(fixture.errors.Messages(), testing::IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAreArray(GetParam().stack));
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vm, VmInlineInstruction, testing::ValuesIn(kStackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same bodies stepped one instruction at a time through the table give the same result.
TEST(VmDispatchTable, SteppingMatchesTheLoop) {
    // A new machine for each row keeps cells, globals and pages of one body from reaching the
    // next.
    for (const SStackCase& testCase : kStackCases) {
        VmFixture fixture;
        ASSERT_TRUE(fixture.Load(MainProgram(testCase.code, ".global int g0\n.global int g1\n")));
        // Stepping needs a started program; Run does not do it here, as the test takes the place
        // of the loop.
        ASSERT_TRUE(fixture.vm->StartProgram());
        // The limit keeps a body that never finishes from hanging the test. It is far above the
        // length of any row, and none of them loops.
        for (int step = 0; step < 1000 && fixture.vm->ExecutionActive(); ++step)
            fixture.vm->ExecuteInstruction();
        // All rows share one test here, so the name tells which of them failed.
        EXPECT_THAT(fixture.Stack(), ElementsAreArray(testCase.stack)) << testCase.name;
    }
}

struct SErrorCase {
    const char* name;
    const char* code;
    const char* message; // a part of the message, UTF-8
};

// A taken jump is what triggers the range check: IFZ pops 0 and so goes to -2, and the shortcut
// jumps because the local is below 1. The overflow row loops on purpose and ends when the operand
// stack is full. Where a message names the instruction, the row expects that name too, so an error
// raised by the wrong instruction does not pass.
const SErrorCase kErrorCases[] = {
    {"Opcode71", ".op 71", "未定義命令コード【 71 】が現れました\nQuellor.dllが最新かどうか確認してください"},
    {"Opcode74", ".op 74", "未定義命令コード【 74 】"},
    {"Opcode75", ".op 75", "未定義命令コード【 75 】"},
    {"Opcode76", ".op 76", "未定義命令コード【 76 】"},
    {"Opcode80", ".op 80", "未定義命令コード【 80 】"},
    {"Opcode242", ".op 242", "未定義命令コード【 242 】"},
    {"Opcode65535", ".op 65535", "未定義命令コード【 65535 】"},
    {"ReleaseOfAMissingString", "PUSH 900\nS_POP", "存在しない文字列フレームを削除しようとしている：命令コード【 S_POP 】"},
    {"Cmp", "CMP", "謎命令が実行されました：命令コード【 CMP 】"},
    {"CheckudoOfAPage", "PUSH 3\nCHECKUDO", "未解放オブジェクトが発見されました"},
    {"JumpBeyondTheCode", "JUMP 100000", "【 JUMP 】命令\nコード範囲外へのジャンプ (Offset = 100000)"},
    {"NegativeJump", "PUSH 0\nIFZ -2", "【 IFZ 】命令\nコード範囲外へのジャンプ (Offset = -2)"},
    {"ShortcutJumpOutside", "SH_IF_LOC_LT_IMM 0, 1, 0x7FFFFFFF", "コード範囲外へのジャンプ"},
    {"PopOfAnEmptyStack", "POP", "【 POP 】命令\nVMスタックが空です"},
    {"AddWithOneCell", "PUSH 1\nADD", "【 ADD 】命令\nVMスタックが空です"},
    {"OverflowOfTheOperandStack", "loop:\nPUSH 1\nJUMP loop", "【 PUSH 】命令\nVMスタックがあふれました"},
    {"LocalSlotOutOfRange", "SH_LOCALREF 8", "【 SH_LOCALREF 】命令\n範囲外アクセスエラー (Index = 8)"},
    {"NegativeLocalSlot", "SH_LOCALINC -1", "範囲外アクセスエラー (Index = -1)"},
    {"MemberWithoutObject", "SH_STRUCTREF 0", "【 SH_STRUCTREF 】命令\n構造体ページが存在しません"},
    {"GlobalOutOfRange", "SH_GLOBAL_ASSIGN_IMM 5, 1", "範囲外アクセスエラー (Index = 5)"},
    {"UnknownSystemCall", "CALLSYS 29", "【 CALLSYS 】\n番号29は実装されてません"},
    {"NegativeSystemCall", "CALLSYS -1", "【 CALLSYS 】\n番号-1は実装されてません"},
    {"ResumeLoadWithoutItsArguments", "CALLSYS system.ResumeLoad", "【 CALLSYS 】命令\nVMスタックが空です"},
};

class VmRuntimeError : public testing::TestWithParam<SErrorCase> {};

TEST_P(VmRuntimeError, ShowsItsMessageAndHalts) {
    VmFixture fixture;
    // One global is declared, so slot 5 in GlobalOutOfRange is outside the page.
    const std::string source = MainProgram(GetParam().code, ".global int g0\n");
    EXPECT_FALSE(fixture.LoadAndRun(source)); // headless: the halted run ends
    // Must stop the test on failure, since the lines below index the first dialog.
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr(GetParam().message));
    EXPECT_FALSE(fixture.errors.shown[0].continueEnabled);
    EXPECT_FALSE(fixture.vm->ExecutionActive());
    // The run state is checked as well as the activity, so the machine has to be quitting and not
    // merely paused.
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_QUIT);
}

INSTANTIATE_TEST_SUITE_P(Vm, VmRuntimeError, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// PUSH with its operand takes 6 bytes and no RETURN follows, so the next fetch is at offset 6,
// exactly the end of the code. The end itself must already count as outside.
TEST(VmDispatchBounds, RunningOffTheEndOfTheCodeIsAnError) {
    VmFixture fixture;
    EXPECT_FALSE(fixture.LoadAndRun(".main main\n.function int main\n  PUSH 1\n.end\n"));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr("コードの範囲外を実行しようとしました (IP = 6)"));
}

// The two bytes are too few for the operand of instruction 0. The message gives IP 0, the start of
// the cut instruction and not the place where the bytes run out, so the whole instruction is
// checked before it is carried out.
TEST(VmDispatchBounds, AnInstructionCutByTheEndOfTheCodeIsAnError) {
    VmFixture fixture;
    EXPECT_FALSE(fixture.LoadAndRun(".main main\n.function int main\n  .op 0\n  .byte 1 2\n.end\n"));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr("コードの範囲外を実行しようとしました (IP = 0)"));
}

} // namespace
