// Float arithmetic, comparisons and assignments, and the conversions between numbers and strings.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <bit>
#include <climits>
#include <cmath>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using VmOpsFloat = VmOpsTest;

// The trailing newline lets callers join several pushes and end with a bare mnemonic, as in
// Push(a) + Push(b) + "F_ADD". The operand is written from the float's bits and not as decimal
// text, so no digits are lost on the way into the program.
std::string Push(float value) { return "F_PUSH " + FloatBits(value) + "\n"; }

TEST_F(VmOpsFloat, ArithmeticRoundsOnceAndDivisionByZeroGivesZero) {
    struct Case {
        const char* mnemonic;
        float a, b, result;
    };
    // 16777216 is 2^24, where neighbouring floats are 2 apart. Adding 1 gives an exact sum halfway
    // between two floats, and the tie goes to the even one, 16777216 again. The zero divisors
    // expect plain 0.0f where IEEE division would give an infinity, whatever the signs of the
    // operands.
    const Case cases[] = {
        {"F_ADD", 1.5f, 2.25f, 3.75f},          {"F_ADD", 16777216.0f, 1.0f, 16777216.0f},
        {"F_SUB", 1.0f, 0.75f, 0.25f},          {"F_MUL", 3.0f, -0.5f, -1.5f},
        {"F_DIV", 1.0f, 3.0f, 1.0f / 3.0f},     {"F_DIV", 1.0f, 0.0f, 0.0f},
        {"F_DIV", 1.0f, -0.0f, 0.0f},           {"F_DIV", -5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + std::to_string(c.a) + ", " + std::to_string(c.b));
        Run(Push(c.a) + Push(c.b) + c.mnemonic);
        ASSERT_EQ(Stack().size(), 1u);
        // Bits are compared because 0.0f == -0.0f holds for floats. A division such as 1.0 / -0.0
        // that left a negative zero would pass an ordinary float comparison but fails here.
        EXPECT_EQ(std::bit_cast<uint32_t>(AsFloat(Stack()[0])), std::bit_cast<uint32_t>(c.result));
    }
}

TEST_F(VmOpsFloat, ConversionsToIntegerTruncateAndRefuseWhatDoesNotFit) {
    struct Case {
        std::string operand;
        int32_t result;
    };
    // Truncation goes toward zero, so -1.5 becomes -1 and not -2. INT_MIN is the answer for NaN
    // and for values outside the range, such as 3e9. 2147483520 is the largest float below 2^31
    // and must still convert, while -2147483648.0 fits exactly, so there INT_MIN is the true
    // value.
    const Case cases[] = {{"-1.5", -1},          {"2.9", 2},          {"3e9", INT_MIN},
                          {"-3e9", INT_MIN},     {"#0x7FC00000", INT_MIN}, {"2147483520.0", 2147483520},
                          {"-2147483648.0", INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Run("F_PUSH " + c.operand + "\nFTOI");
        EXPECT_THAT(Stack(), ElementsAre(c.result));
    }
    // 16777217 is 2^24 + 1, which a float cannot hold, so the conversion has to round. The stack
    // cell is an int32_t carrying the float's bits, hence the bit_cast in the expectation.
    Run("PUSH 16777217\nITOF");
    EXPECT_THAT(Stack(), ElementsAre(std::bit_cast<int32_t>(16777216.0f))); // the nearest float
}

TEST_F(VmOpsFloat, ComparisonsWithNaNHoldOnlyForNotEqual) {
    const float nan = std::nanf("");
    struct Case {
        float a, b;
        // The six flags follow the order of the mnemonics in the loop below. Reordering one
        // without the other would check results against the wrong instruction.
        std::vector<int32_t> lessGreaterLessEqualGreaterEqualNotEqualEqual;
    };
    // For 1 and 2 the flags read: less 1, greater 0, less-or-equal 1, greater-or-equal 0,
    // not-equal 1, equal 0. Zeros of opposite sign count as equal. With a NaN on the left every
    // flag is 0 except not-equal, even when both operands are the same NaN.
    const Case cases[] = {{1.0f, 2.0f, {1, 0, 1, 0, 1, 0}},
                          {2.0f, 2.0f, {0, 0, 1, 1, 0, 1}},
                          {-0.0f, 0.0f, {0, 0, 1, 1, 0, 1}},
                          {nan, nan, {0, 0, 0, 0, 1, 0}},
                          {nan, 1.0f, {0, 0, 0, 0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        // All six comparisons run in one program. Each takes its two operands and leaves one flag,
        // so the final stack lists the flags in mnemonic order.
        std::string program;
        for (const char* mnemonic : {"F_LT", "F_GT", "F_LTE", "F_GTE", "F_NOTE", "F_EQUALE"})
            program += Push(c.a) + Push(c.b) + mnemonic + "\n";
        Run(program);
        EXPECT_THAT(Stack(), ElementsAreArray(c.lessGreaterLessEqualGreaterEqualNotEqualEqual));
    }
}

TEST_F(VmOpsFloat, AssignmentsStoreAndPushTheResult) {
    struct Case {
        const char* mnemonic;
        float slot;
        std::string operand; // F_PUSH operand
        uint32_t result;     // bits
    };
    // The slot is the left operand: 1.5 F_MINUSA 2.0 stores -0.5. The last row divides by negative
    // zero and expects the bits of positive zero, as F_DIV does.
    const Case cases[] = {
        {"F_ASSIGN", 1.0f, "#0x7FC00001", 0x7FC00001u}, // the bits are kept, a NaN's payload too
        {"F_PLUSA", 1.5f, "2.0", std::bit_cast<uint32_t>(3.5f)},
        {"F_MINUSA", 1.5f, "2.0", std::bit_cast<uint32_t>(-0.5f)},
        {"F_MULA", 1.5f, "-2.0", std::bit_cast<uint32_t>(-3.0f)},
        {"F_DIVA", 3.0f, "2.0", std::bit_cast<uint32_t>(1.5f)},
        {"F_DIVA", 3.0f, "-0.0", 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + c.operand);
        // SH_LOCALASSIGN gets the slot's start value as a decimal integer, so the float is passed
        // as its bits: 1.5f is 0x3FC00000, written 1069547520. PUSHLOCALPAGE and PUSH 0 then form
        // the reference to x, and the operand goes on top of it.
        Run(".local float x\nSH_LOCALASSIGN 0, " + std::to_string(std::bit_cast<int32_t>(c.slot)) +
            "\nPUSHLOCALPAGE\nPUSH 0\nF_PUSH " + c.operand + "\n" + c.mnemonic + "\nSH_LOCALREF 0");
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        // The first cell is what the assignment pushed and the second is what SH_LOCALREF read
        // back from x. Both must match, so an instruction that stored without pushing, or pushed
        // without storing, fails.
        EXPECT_THAT(Stack(), ElementsAre(static_cast<int32_t>(c.result), static_cast<int32_t>(c.result)));
    }
}

TEST_F(VmOpsFloat, ConversionsToStringMakeTemporaryPages) {
    struct Case {
        std::string program;
        std::string text;
    };
    // The integer pushed after the float is the number of decimals, and a negative one gives six.
    // Ties go to the even digit: 1.5 with no decimals is "2", and -0.25 with one decimal is
    // "-0.2".
    const Case cases[] = {
        {Push(1.5f) + "PUSH -1\nFTOS", "1.500000"},
        {Push(1.5f) + "PUSH 0\nFTOS", "2"},
        {Push(1.5f) + "PUSH 3\nFTOS", "1.500"},
        {Push(-0.25f) + "PUSH 1\nFTOS", "-0.2"},
        {Push(1e10f) + "PUSH -7\nFTOS", "10000000000.000000"},
        {"PUSH -2147483648\nI_STRING", "-2147483648"},
        {"PUSH 0\nI_STRING", "0"},
        {"PUSH 42\nI_STRING", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        ASSERT_EQ(Stack().size(), 1u);
        const CMemoryFrame* page = Pages().GetPage(Stack()[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Text(Stack()[0]), c.text);
        // The result is a temporary page whose single count belongs to the stack cell that names
        // it.
        EXPECT_TRUE(page->temporary);
        EXPECT_EQ(page->refCount, 1);
    }
    // A precision beyond the buffer: the text is cut to 255 characters.
    Run(Push(0.1f) + "PUSH 100000\nFTOS");
    ASSERT_EQ(Stack().size(), 1u);
    // 0.1f is really 0.100000001490116..., so the digits checked next show that the start of the
    // long text survives and the cut falls at its end.
    EXPECT_EQ(Text(Stack()[0]).size(), 255u);
    EXPECT_EQ(Text(Stack()[0]).substr(0, 12), "0.1000000014");
}

TEST_F(VmOpsFloat, StringToIntegerReadsFullWidthDigitsAndReleasesItsOperand) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Full-width digits count as digits and can be mixed with ASCII ones, so "1２3" is 123. Other
    // full-width characters do not: a full-width space or minus sign in front ends the number at
    // once and gives 0, while ASCII spaces are skipped. Reading stops at the first other
    // character, and values out of range are clamped to INT_MAX or INT_MIN.
    const Case cases[] = {{"１２ab", 12},        {"", 0},        {"　5", 0},    {"  -42x", -42},
                          {"+7", 7},            {"1２3", 123},  {"－3", 0},    {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}, {"abc", 0}};
    std::string declarations;
    std::string program;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The strings are declared in table order, so string i is global i. SH_GLOBALREF below and
        // the reference count check at the end both rely on that.
        declarations += ".global string s" + std::to_string(i) + " = \"" + cases[i].text + "\"\n";
        // STOI releases its operand: a count is added so that the global keeps its page.
        program += "SH_GLOBALREF " + std::to_string(i) + "\nDUP\nSP_INC\nSTOI\n";
    }
    Run(declarations, program);
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> expected;
    for (const Case& c : cases) expected.push_back(c.value);
    EXPECT_THAT(Stack(), ElementsAreArray(expected));
    // SP_INC raised each count to 2 and STOI took one back, so 1 must remain. A 2 would mean that
    // STOI kept its operand.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(RefCount(Global(static_cast<int32_t>(i))), 1);
}

} // namespace
