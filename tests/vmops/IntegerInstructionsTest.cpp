// Integer division and remainder, the compound assignments and INC/DEC, and the errors that
// every compound assignment family shares.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

using testing::ElementsAre;
using VmOpsInteger = VmOpsTest;

TEST_F(VmOpsInteger, DivisionAndRemainderNeverTrap) {
    struct Case {
        int32_t a, b, quotient, remainder;
    };
    // Quotients truncate toward zero and the remainder takes the sign of the dividend: -7 = -3 * 2
    // + -1. A zero divisor gives 0 for both. INT_MIN / -1 would be 2^31, which does not fit, so
    // the quotient wraps to INT_MIN with remainder 0; in plain C++ that division is undefined.
    const Case cases[] = {
        {-7, 2, -3, -1}, {7, -2, -3, 1}, {7, 0, 0, 0}, {0, 0, 0, 0}, {INT_MIN, -1, INT_MIN, 0}, {INT_MIN, 1, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Int(c.a) + " / " + Int(c.b));
        // The operands are pushed again for MOD because DIV consumes them. Quotient and remainder
        // then lie on the stack in that order.
        Run("PUSH " + Int(c.a) + "\nPUSH " + Int(c.b) + "\nDIV\nPUSH " + Int(c.a) + "\nPUSH " + Int(c.b) + "\nMOD");
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        EXPECT_THAT(Stack(), ElementsAre(c.quotient, c.remainder));
    }
}

TEST_F(VmOpsInteger, StackShiftsUseTheLowFiveBitsOfTheCount) {
    // 33 & 31 is 1, so 1 becomes 2. -8 shifted right by 1 is -4, since the sign bit is copied in.
    // A count of 32 becomes 0 and leaves -8. A count of -1 becomes 31, and 3 << 31 keeps just the
    // top bit, INT_MIN.
    Run("PUSH 1\nPUSH 33\nLSHIFT\nPUSH -8\nPUSH 1\nRSHIFT\nPUSH -8\nPUSH 32\nRSHIFT\nPUSH 3\nPUSH -1\nLSHIFT");
    EXPECT_THAT(Stack(), ElementsAre(2, -4, -8, INT_MIN));
}

TEST_F(VmOpsInteger, CompoundAssignmentsStoreAndPushTheResult) {
    struct Case {
        const char* mnemonic;
        int32_t slot, operand, result;
    };
    // Overflow wraps: INT_MAX + 1 is INT_MIN, and 65536 * 65536 is 2^32, whose low 32 bits are 0.
    // Division by zero, INT_MIN / -1 and the shift counts follow the same rules as the plain stack
    // instructions. INT_MIN shifted right by 31 is -1 because the sign fills every bit.
    const Case cases[] = {
        {"PLUSA", INT_MAX, 1, INT_MIN},   {"MINUSA", INT_MIN, 1, INT_MAX}, {"MULA", 65536, 65536, 0},
        {"MULA", -3, 4, -12},             {"DIVA", -7, 2, -3},             {"DIVA", 7, 0, 0},
        {"DIVA", INT_MIN, -1, INT_MIN},   {"MODA", -7, 2, -1},             {"MODA", 7, 0, 0},
        {"MODA", INT_MIN, -1, 0},         {"ANDA", 12, 10, 8},             {"ORA", 12, 10, 14},
        {"XORA", 12, 10, 6},              {"LSHIFTA", 1, 33, 2},           {"LSHIFTA", 1, -1, INT_MIN},
        {"RSHIFTA", -8, 1, -4},           {"RSHIFTA", -8, 32, -8},         {"RSHIFTA", INT_MIN, 31, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + Int(c.slot) + ", " + Int(c.operand));
        // The assignment finds page, slot index and operand on the stack, pushed in that order.
        // SH_LOCALREF afterwards reads the slot, so the stack shows the pushed result and then the
        // stored one.
        Run(".local int x\nSH_LOCALASSIGN 0, " + Int(c.slot) + "\nPUSHLOCALPAGE\nPUSH 0\nPUSH " + Int(c.operand) +
            "\n" + c.mnemonic + "\nSH_LOCALREF 0");
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        EXPECT_THAT(Stack(), ElementsAre(c.result, c.result));
    }
}

TEST_F(VmOpsInteger, IncAndDecWrapAndPushNothing) {
    Run(".local int x\n.local int y\n"
        "SH_LOCALASSIGN 0, 2147483647\nSH_LOCALASSIGN 1, -2147483648\n"
        "PUSHLOCALPAGE\nPUSH 0\nINC\nPUSHLOCALPAGE\nPUSH 1\nDEC\nSH_LOCALREF 0\nSH_LOCALREF 1");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    // Both cells come from the two SH_LOCALREF instructions. Had INC or DEC pushed a value as the
    // other assignments do, there would be more than two.
    EXPECT_THAT(Stack(), ElementsAre(INT_MIN, INT_MAX));
}

// The compound assignments of the integer, float and saturating families share their checks:
// a page that does not exist, then a slot index (taken unsigned) beyond the page.
TEST_F(VmOpsInteger, CompoundAssignmentsNameTheirOwnInstructionInErrors) {
    struct Instruction {
        const char* mnemonic;
        // False for the instructions that work on the reference alone. Pushing an operand for them
        // would shift the cells, and the index would be read as the page.
        bool takesOperand;
    };
    const Instruction instructions[] = {{"PLUSA", true},   {"RSHIFTA", true},  {"INC", false},
                                        {"DEC", false},    {"F_ASSIGN", true}, {"F_DIVA", true},
                                        {"LI_PLUSA", true}, {"LI_RSHIFTA", true}, {"LI_DEC", false}};
    struct Target {
        const char* page;
        int32_t index;
        const char* error;
    };
    // The local page has the single slot x, so index 1 is the first one past its end. Index -1
    // taken as unsigned is 4294967295, which the same upper bound check refuses.
    const Target targets[] = {{"PUSH 999", 0, "ページエラー"},
                              {"PUSH -1", 0, "ページエラー"},
                              {"PUSHLOCALPAGE", -1, "変数エラー"},
                              {"PUSHLOCALPAGE", 1, "変数エラー"}};
    for (const Instruction& instruction : instructions)
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(instruction.mnemonic) + " at " + target.page + ", " + Int(target.index));
            Run(".local int x\n" + std::string(target.page) + "\nPUSH " + Int(target.index) + "\n" +
                (instruction.takesOperand ? "PUSH 1\n" : "") + instruction.mnemonic);
            // The message ends with the mnemonic that failed, so instructions that share their
            // checks must still pass their own name along. ElementsAre also requires that there is
            // just this one error.
            EXPECT_THAT(Errors(), ElementsAre(std::string(target.error) + "：命令コード【 " + instruction.mnemonic + " 】"));
            EXPECT_THAT(Stack(), ElementsAre()); // the cells stay popped
            // The failed instruction also ends the run; it is not skipped.
            EXPECT_FALSE(vm_->ExecutionActive());
        }
}

} // namespace
