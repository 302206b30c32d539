// Type-55 saturating instructions, ASSERT and the reference-count instructions.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <climits>
#include <utility>

namespace {

using testing::ElementsAre;
using VmOpsSaturating = VmOpsTest;

// Both operands are consumed, and one cell comes back: the exact result, clamped to the range 0 to
// INT_MAX.
TEST_F(VmOpsSaturating, StackOperationsClampToZeroAndIntMax) {
    struct Case {
        const char* mnemonic;
        int32_t a, b, result;
    };
    // The result must be worked out wider than 32 bits before clamping: 65536 * 65536 is 2^32,
    // which would wrap to 0 but has to give INT_MAX, and 5 - INT_MIN is 2147483653, also INT_MAX.
    // Division and modulo by zero give 0 without an error. INT_MIN / -1 must not trap and clamps
    // to INT_MAX. Quotients truncate toward zero, so -7 / -2 is 3, and -7 % 2 is -1 before it
    // becomes 0.
    const Case cases[] = {
        {"LI_ADD", INT_MAX, 1, INT_MAX}, {"LI_ADD", 5, -10, 0},          {"LI_ADD", INT_MAX, INT_MAX, INT_MAX},
        {"LI_SUB", 0, 1, 0},             {"LI_SUB", INT_MIN, 1, 0},      {"LI_SUB", 5, INT_MIN, INT_MAX},
        {"LI_MUL", 65536, 65536, INT_MAX}, {"LI_MUL", -3, 4, 0},         {"LI_MUL", -3, -4, 12},
        {"LI_DIV", INT_MIN, -1, INT_MAX}, {"LI_DIV", 7, 0, 0},           {"LI_DIV", -7, 2, 0},
        {"LI_DIV", -7, -2, 3},           {"LI_MOD", 7, -2, 1},           {"LI_MOD", -7, 2, 0},
        {"LI_MOD", 7, 0, 0},             {"LI_MOD", INT_MIN, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + Int(c.a) + ", " + Int(c.b));
        Run("PUSH " + Int(c.a) + "\nPUSH " + Int(c.b) + "\n" + c.mnemonic);
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        EXPECT_THAT(Stack(), ElementsAre(c.result));
    }
}

// The address (local page, index 0) and the operand go in, and the saturated result is both stored
// and pushed.
TEST_F(VmOpsSaturating, CompoundAssignmentsSaturateStoreAndPush) {
    struct Case {
        const char* mnemonic;
        int32_t slot, operand, result;
    };
    // Clamping comes after the operation, on the signed result: -1 & -8 is -8 and so 0, and -8 | 1
    // is -7 and so 0. Shift counts behave as one byte: 256 acts as 0 and leaves 1, while 64 and -1
    // shift every bit out and give 0. 1 << 31 is 2147483648, one above the range, so it becomes
    // INT_MAX.
    const Case cases[] = {
        {"LI_PLUSA", INT_MAX, 1, INT_MAX}, {"LI_MINUSA", 3, 5, 0},        {"LI_MULA", 65536, -65536, 0},
        {"LI_DIVA", 7, 0, 0},              {"LI_MODA", 7, 0, 0},          {"LI_MODA", 7, 3, 1},
        {"LI_ANDA", 12, 10, 8},            {"LI_ANDA", -1, -8, 0},        {"LI_ORA", -8, 1, 0},
        {"LI_ORA", 8, 1, 9},               {"LI_XORA", 5, 3, 6},          {"LI_LSHIFTA", 1, 31, INT_MAX},
        {"LI_LSHIFTA", 1, 30, 1 << 30},    {"LI_LSHIFTA", 1, 64, 0},      {"LI_LSHIFTA", 1, -1, 0},
        {"LI_LSHIFTA", 1, 256, 1},         {"LI_RSHIFTA", 8, 2, 2},       {"LI_RSHIFTA", -8, 1, 0},
        {"LI_RSHIFTA", INT_MAX, 64, 0},    {"LI_RSHIFTA", INT_MAX, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + Int(c.slot) + ", " + Int(c.operand));
        // SH_LOCALASSIGN stores the slot value unclamped even in an li local. The -8 | 1 case
        // depends on it: a slot clamped to 0 beforehand would give 1.
        Run(".local li x\nSH_LOCALASSIGN 0, " + Int(c.slot) + "\nPUSHLOCALPAGE\nPUSH 0\nPUSH " + Int(c.operand) +
            "\n" + c.mnemonic + "\nSH_LOCALREF 0");
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        // The lower cell is what the instruction pushed, the upper one is the local read back
        // afterwards.
        EXPECT_THAT(Stack(), ElementsAre(c.result, c.result));
    }
}

TEST_F(VmOpsSaturating, IncAndDecStayInRange) {
    // LI_INC and LI_DEC push nothing, so the two reads at the end are the whole stack. The local
    // bottom is not assigned and starts at 0, the lower limit.
    Run(".local li top\n.local li bottom\nSH_LOCALASSIGN 0, 2147483647\n"
        "PUSHLOCALPAGE\nPUSH 0\nLI_INC\nPUSHLOCALPAGE\nPUSH 1\nLI_DEC\nSH_LOCALREF 0\nSH_LOCALREF 1");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(INT_MAX, 0));
}

TEST_F(VmOpsSaturating, AssignmentMakesNegativeValuesZero) {
    Run(".local li x\n.local li y\n"
        "PUSHLOCALPAGE\nPUSH 0\nPUSH -5\nLI_ASSIGN\nPUSHLOCALPAGE\nPUSH 1\nPUSH 9\nLI_ASSIGN\n"
        "SH_LOCALREF 0\nSH_LOCALREF 1");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    // The two lower cells are the values LI_ASSIGN pushed, already clamped (-5 gives 0). The upper
    // two are x and y read back.
    EXPECT_THAT(Stack(), ElementsAre(0, 9, 0, 9));

    struct Case {
        const char* target;
        std::string error; // %L: the local page
    };
    // The messages show the value after clamping, so the pushed -5 appears as 0. Index 3 lies just
    // past the three locals x, y and items. Local 2 holds the page of an array without elements,
    // which gets the array message instead of the variable one.
    const Case cases[] = {
        {"PUSH -1\nPUSH 0", "命令コード【 LI_ASSIGN 】\n無効な実体に代入しようとしました"},
        {"PUSH 999\nPUSH 0", "ページが存在しない999：命令コード【 LI_ASSIGN 】"},
        {"PUSHLOCALPAGE\nPUSH 3",
         "【 LI_ASSIGN 】命令\n変数代入エラー\nData(Page : %L, Index : 3) = 0\nPageの最大インデックス = 3"},
        {"SH_LOCALREF 2\nPUSH 0",
         "【 LI_ASSIGN 】命令\n配列への範囲外代入エラー\nData(Page : %A, Index : 0) = 0\n要素数 = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Run(".local li x\n.local li y\n.local array_li items\n" + std::string(c.target) + "\nPUSH -5\nLI_ASSIGN");
        std::string expected = c.error;
        // Page numbers are known only once the program has run, so the markers are filled in here.
        // Both are two characters long, which the replace call counts on.
        for (auto [marker, page] : {std::pair{"%L", vm_->LocalPage()}, std::pair{"%A", Slot(vm_->LocalPage(), 2)}})
            if (size_t at = expected.find(marker); at != std::string::npos) expected.replace(at, 2, Int(page));
        EXPECT_THAT(Errors(), ElementsAre(expected));
        EXPECT_THAT(Stack(), ElementsAre());
    }
}

// condition, then two temporary texts: the expression "5" and the file name "7", line 12.
std::string Assertion(int condition) {
    // The final PUSH 99 shows whether the program went on after ASSERT.
    return "PUSH " + Int(condition) + "\nPUSH 5\nI_STRING\nPUSH 7\nI_STRING\nPUSH 12\nASSERT\nPUSH 99";
}

TEST_F(VmOpsSaturating, AssertReleasesItsTextsAndAsksOnlyWhenFalse) {
    Run("");
    // Page count of an empty program. A text that ASSERT failed to release would raise the later
    // counts above it.
    const int32_t pagesWithoutTexts = Pages().CountPages();

    Run(Assertion(1));
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Boxes(), ElementsAre());
    EXPECT_THAT(Stack(), ElementsAre(99));
    EXPECT_EQ(Pages().CountPages(), pagesWithoutTexts);

    // Title and text are separated by a tab, and line breaks appear as a backslash and an n. The
    // text names the file and line, 7(12), but not the expression.
    const std::string box = "アサート - Quellor\t【 7(12) 】\\n\\nＶＭを続行しますか？";
    AnswerBoxesWith("yes");
    Run(Assertion(0));
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Boxes(), ElementsAre(box));
    EXPECT_THAT(Stack(), ElementsAre(99));
    EXPECT_EQ(Pages().CountPages(), pagesWithoutTexts);

    AnswerBoxesWith("no");
    Run(Assertion(0));
    // The boxes of earlier runs stay in the list, so the second question adds a second entry.
    EXPECT_THAT(Boxes(), ElementsAre(box, box));
    EXPECT_THAT(Errors(), ElementsAre()); // No halts without the error dialog
    EXPECT_FALSE(vm_->ExecutionActive());
    EXPECT_EQ(vm_->GetRunState(), RUN_STATE_HALTED);
    EXPECT_THAT(Stack(), ElementsAre());
}

// Both missing texts are reported with the expression's page number.
TEST_F(VmOpsSaturating, AssertWithoutItsTextsIsFatal) {
    Run("PUSH 0\nPUSH 999\nPUSH 7\nI_STRING\nPUSH 12\nASSERT");
    EXPECT_THAT(Errors(), ElementsAre("ページフレームの取得に失敗１:999：命令コード【 ASSERT 】"));

    Run("PUSH 5\nI_STRING");
    const int32_t expression = Stack().at(0); // the same program start gives the same number
    // The expression text exists this time and the file name page 998 does not, yet the message
    // names the expression's page. That number comes from the short program run just before.
    Run("PUSH 0\nPUSH 5\nI_STRING\nPUSH 998\nPUSH 12\nASSERT");
    EXPECT_THAT(Errors(), ElementsAre("ページフレームの取得に失敗１:" + Int(expression) + "：命令コード【 ASSERT 】"));
    EXPECT_THAT(Stack(), ElementsAre());
}

// Unrelated takes structure number 0, which makes Thing number 1, the number passed to NEW. The
// destructor adds one to global 0, so that global counts destroyed Things.
const char* const kCounted = R"(
.global int destructed
.struct Unrelated
.end
.struct Thing destructor=Thing@1
  .member int v
.end
.global struct kept struct=Thing
.function void Thing@1
  PUSHGLOBALPAGE
  PUSH 0
  INC
  RETURN
.end
)";

TEST_F(VmOpsSaturating, ReferenceCountInstructions) {
    // The structure in kept starts with one count, so two SP_INC and one SP_DEC leave 2. SP_INC on
    // -1 does nothing. The new Thing also starts at 1, goes to 2, back to 1 and then to 0, where
    // its destructor runs.
    Run(kCounted, "SH_GLOBALREF 1\nSP_INC\nSH_GLOBALREF 1\nSP_INC\nSH_GLOBALREF 1\nSP_DEC\nPUSH -1\nSP_INC\n"
                  "PUSH 1\nNEW\nDUP\nSP_INC\nDUP\nSP_DEC\nSP_DEC");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(RefCount(Global(1)), 2);
    EXPECT_EQ(Global(0), 1); // the last count of the new Thing ran its destructor

    // Unlike SP_INC, SP_DEC rejects -1. A page number that does not exist, such as 999, is an
    // error for both.
    Run("PUSH -1\nSP_DEC");
    EXPECT_THAT(Errors(), ElementsAre("【 SP_DEC 】命令\nページ-1をデクリメントできません"));
    Run("PUSH 999\nSP_DEC");
    EXPECT_THAT(Errors(), ElementsAre("【 SP_DEC 】命令\nページ999をデクリメントできません"));
    Run("PUSH 999\nSP_INC");
    EXPECT_THAT(Errors(), ElementsAre("命令コード【 SP_INC 】\nページ999をインクリメントできません"));
}

} // namespace
