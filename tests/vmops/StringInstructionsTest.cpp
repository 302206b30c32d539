// String instructions, the `%` formatter and the character instructions, run on assembled
// programs: Shift-JIS-aware lengths, searches, parts and edits, the temporaries they make
// and release, and their errors.
#include "VmOpsFixture.h"

#include "Instructions.h"
#include "StringFormatter.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using VmOpsString = VmOpsTest;

// Each case pushes one result; the texts of the stacked pages, bottom first.
struct TextCase {
    // Instructions that leave exactly one cell, because results are matched to cases by stack
    // position.
    const char* code;
    const char* expected; // UTF-8
};

// S_REF takes its copy of the global before S_PLUSA2 appends to it, so the copy must still read
// "ab" when the global has become "ab!". The joined "xy" is popped, leaving "abc" and that copy.
TEST_F(VmOpsString, TemporariesAreMadeJoinedAndReleased) {
    Run(".global string g = \"ab\"\n", R"(
S_PUSH "ab"
S_PUSH "c"
S_ADD
S_PUSH "x"
S_PUSH "y"
S_ADD
S_POP
PUSHGLOBALPAGE
PUSH 0
S_REF
SH_GLOBALREF 0
S_PUSH "!"
S_PLUSA2
S_POP
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> stack = Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(Text(stack[0]), "abc");
    EXPECT_EQ(Text(stack[1]), "ab");
    EXPECT_EQ(Text(Global(0)), "ab!");
}

TEST_F(VmOpsString, PlusAssignWithPopAbsorbsThePop) {
    // d := d + s with a following S_POP: the pop is not run, the stack ends two cells lower
    // and s is released.
    Run(".global string g = \"a\"\n", R"(
PUSH 77
SH_GLOBAL_S_REF 0
POP
SH_GLOBALREF 0
S_PUSH "bc"
S_PLUSA2
S_POP
SH_GLOBALREF 0
S_PUSH "d"
S_ASSIGN
S_POP
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    // The 77 pushed first is a guard: popping one cell too many would remove it, and one too few
    // would leave something above it.
    EXPECT_THAT(Stack(), ElementsAre(77));
    EXPECT_EQ(Text(Global(0)), "d");
}

// "b" is not less than "abc", because the first differing byte decides before length does. When
// one text is the start of the other, the shorter is less. Byte 0x80 ranks above "z" (0x7A);
// compared as signed bytes it would be negative and rank below.
TEST_F(VmOpsString, ComparisonsAreByteWiseOnUnsignedBytes) {
    Run(R"(
S_PUSH "abc"
S_PUSH "abd"
S_LT
S_PUSH "ab"
S_PUSH "abc"
S_LT
S_PUSH "b"
S_PUSH "abc"
S_LT
S_PUSH "\x80"
S_PUSH "z"
S_GT
S_PUSH "ab"
S_PUSH "ab"
S_GTE
S_PUSH "ab"
S_PUSH "ab"
S_EQUALE
S_PUSH "ab"
S_PUSH "abc"
S_NOTE
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(1, 1, 0, 1, 1, 1, 1));
}

// S_FIND returns a character index: "b" in "aあb" is at 2, although its byte offset is 3. The byte
// 0xA0 occurs there only as the second half of あ, so searching for it gives -1. An empty needle is
// found at 0 in "abc" but gives -1 in an empty text.
TEST_F(VmOpsString, LengthsSearchAndPartsWalkCharacters) {
    // "ああa": two two-byte characters and a letter; "aあb" has あ (0x82 0xA0) in the middle.
    Run(R"(
S_PUSH "ああa"
S_LENGTH2
S_PUSH "ああa"
S_LENGTHBYTE2
S_PUSH "aあb"
S_PUSH "b"
S_FIND
S_PUSH "aあb"
S_PUSH "\xA0"
S_FIND
S_PUSH ""
S_PUSH ""
S_FIND
S_PUSH "abc"
S_PUSH ""
S_FIND
S_PUSH ""
S_EMPTY
S_PUSH "a\x82"
S_LENGTH2
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    // A lone lead byte at the end is one character of its own.
    EXPECT_THAT(Stack(), ElementsAre(3, 5, 2, -1, -1, 0, 1, 2));
}

TEST_F(VmOpsString, SubstringsEditsAndCharacters) {
    // Positions and lengths count characters. A negative S_GETPART start acts as 0 without
    // shortening the length, so -3 with length 2 gives "ab". Character codes hold the lead byte in
    // the low half: 0xA082 is appended as 0x82 0xA0, and code 0 appends nothing. S_ERASE2 removes
    // one character even with 9 as its last operand, and nothing for an index outside the text.
    // C_ASSIGN may change the byte length, as when あ becomes A. The DUP keeps the page on the
    // stack for the final check.
    const TextCase cases[] = {
        {"S_PUSH \"abcdef\"\nPUSH -3\nPUSH 2\nS_GETPART", "ab"},
        {"S_PUSH \"abcdef\"\nPUSH 4\nPUSH 10\nS_GETPART", "ef"},
        {"S_PUSH \"abcdef\"\nPUSH 6\nPUSH 1\nS_GETPART", ""},
        {"S_PUSH \"aあいb\"\nPUSH 1\nPUSH 2\nS_GETPART", "あい"},
        {"S_PUSH \"x\"\nDUP\nPUSH 0xA082\nS_PUSHBACK2", "xあ"},
        {"S_PUSH \"x\"\nDUP\nPUSH 0x41\nS_PUSHBACK2", "xA"},
        {"S_PUSH \"x\"\nDUP\nPUSH 0\nS_PUSHBACK2", "x"},
        {"S_PUSH \"aあ\"\nDUP\nS_POPBACK2", "a"},
        {"S_PUSH \"\"\nDUP\nS_POPBACK2", ""},
        {"S_PUSH \"ab\\x82\"\nDUP\nS_POPBACK2", "ab"},
        {"S_PUSH \"ああ\"\nDUP\nPUSH 0\nPUSH 9\nS_ERASE2", "あ"},
        {"S_PUSH \"ああ\"\nDUP\nPUSH 2\nPUSH 9\nS_ERASE2", "ああ"},
        {"S_PUSH \"ああ\"\nDUP\nPUSH -1\nPUSH 9\nS_ERASE2", "ああ"},
        {"S_PUSH \"aあb\"\nDUP\nPUSH 1\nPUSH 0x41\nC_ASSIGN\nPOP", "aAb"},
        {"S_PUSH \"abc\"\nDUP\nPUSH 1\nPUSH 0xA082\nC_ASSIGN\nPOP", "aあc"},
        {"S_PUSH \"abc\"\nDUP\nPUSH 5\nPUSH 0x41\nC_ASSIGN\nPOP", "abc"},
    };
    // The cases form one program, so cell i of the final stack belongs to case i.
    std::string program;
    for (const TextCase& c : cases) program += std::string(c.code) + "\n";
    Run(program);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> stack = Stack();
    // Checked before the loop, since a case leaving more or fewer cells would shift the later ones
    // and could index past the table.
    ASSERT_EQ(stack.size(), std::size(cases));
    for (size_t i = 0; i < stack.size(); ++i) EXPECT_EQ(Text(stack[i]), cases[i].expected) << cases[i].code;
}

// C_REF gives 0 at index 3, just past the three characters, and the first character for index -1.
// The global h grows to "あC", and erasing character 0, with 0 as last operand, leaves "C". That is
// why the empty test and the not-equal test against "C" both give 0.
TEST_F(VmOpsString, CharacterReadsAndVariableForms) {
    Run(".global string g = \"aあb\"\n.global string h = \"\"\n", R"(
SH_GLOBAL_S_REF 0
PUSH 1
C_REF
SH_GLOBAL_S_REF 0
PUSH 3
C_REF
SH_GLOBAL_S_REF 0
PUSH -1
C_REF
PUSHGLOBALPAGE
PUSH 0
S_LENGTH
PUSHGLOBALPAGE
PUSH 0
S_LENGTHBYTE
PUSHGLOBALPAGE
PUSH 1
PUSH 0xA082
S_PUSHBACK
PUSHGLOBALPAGE
PUSH 1
PUSH 0x43
S_PUSHBACK
PUSHGLOBALPAGE
PUSH 1
PUSH 0
PUSH 0
S_ERASE
SH_GLOBALSREF_EMPTY 1
SH_GLOBALSREF_NE_STR0 1, "C"
SH_GLOBAL_S_REF 1
PUSH 0
PUSH 0x41
C_ASSIGN
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> stack = Stack();
    ASSERT_EQ(stack.size(), 8u);
    // The C_REF pages are left where the program left them: only the cells are looked at.
    EXPECT_THAT(std::vector<int32_t>(stack.begin(), stack.begin() + 7),
                ElementsAre(0xA082, 0, 'a', 3, 4, 0, 0));
    // C_ASSIGN leaves the assigned character code as its result.
    EXPECT_EQ(stack[7], 0x41);
    EXPECT_EQ(Text(Global(1)), "C"); // the copy's change left the variable alone
}

// String constant 999 does not exist, so g receives "(null)" instead of the program stopping. The
// second assignment reads g through page and index, so h gets the same text by copying; the order
// of the two matters.
TEST_F(VmOpsString, ConstantAssignmentFallsBackToNullText) {
    Run(".global string g = \"x\"\n.global string h = \"y\"\n", R"(
SH_GLOBALREF 0
SH_S_ASSIGN_STR0 #999
SH_GLOBALREF 1
PUSHGLOBALPAGE
PUSH 0
SH_S_ASSIGN_REF
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(Text(Global(0)), "(null)");
    EXPECT_EQ(Text(Global(1)), "(null)");
}

// S_MOD of one value: format, the value's code, its tag, the expected text.
struct FormatCase {
    const char* format;
    // Floats are pushed as the bit pattern FloatBits returns.
    std::string value; // an instruction that pushes the value
    // The tag tells S_MOD how to read the value cell: in these cases 2, 48 and 56 go with
    // integers, 3 with float bits and 4 with a string page.
    int tag;
    const char* expected;
};

// One S_MOD fills the first directive that suits the value and copies the rest, so that a later
// S_MOD can fill the next one.
TEST_F(VmOpsString, FormatFillsTheFirstDirective) {
    // "%%" shrinks to one sign before the filled directive but stays doubled after it. A star
    // takes the value as a width and leaves a directive: "%5*d" with 5 becomes "%55d". With two
    // digits before the star, the directive is copied and the next one is filled. Directives that
    // do not suit the value are skipped, so a float passes over %d to reach %f. %D and %F write
    // full-width characters. String precision counts bytes but does not split a character: of
    // "aかな", 3 bytes give "aか" and 2 give "a".
    const FormatCase cases[] = {
        {"得点%d点", "PUSH 120", 2, "得点120点"},
        {"%d-%d", "PUSH 3", 2, "3-%d"},
        {"100%% %d", "PUSH 7", 2, "100% 7"},
        {"%d%%", "PUSH 7", 2, "7%%"},
        {"%5D", "PUSH 42", 2, "　　　４２"},
        {"%D", "PUSH -5", 2, "－５"},
        {"%X", "PUSH 255", 2, "FF"},
        {"%04x", "PUSH 255", 2, "00ff"},
        {"%x", "PUSH -1", 2, "ffffffff"},
        {"%X", "PUSH -1", 2, "FFFFFFFF"},
        {"%d", "PUSH 0x80000000", 2, "-2147483648"},
        {"%d", "PUSH 0", 2, "0"},
        {"%x", "PUSH 0", 2, "0"},
        {"%-4d|", "PUSH 7", 2, "7   |"},
        {"%.3d", "PUSH 7", 2, "007"},
        {"%b", "PUSH 0", 48, "false"},
        {"%b", "PUSH 2", 48, "true"},
        {"%d", "PUSH 1", 48, "1"},
        {"%d", "PUSH 9", 56, "9"},
        {"%c", "PUSH 65", 2, "A"},
        {"%c", "PUSH 0xA082", 2, "あ"},
        {"%*d", "PUSH 5", 2, "%5d"},
        {"%0*d", "PUSH 5", 2, "%05d"},
        {"%-*d", "PUSH 5", 2, "%-5d"},
        {"%ld", "PUSH 5", 2, "%ld"},
        {"50%", "PUSH 5", 2, "50%"},
        {"%s", "PUSH 5", 2, "%s"},
        {"%5*d %d", "PUSH 5", 2, "%55d %d"},
        {"%1*1d %d", "PUSH 5", 2, "%151d %d"},
        {"%12*d %d", "PUSH 5", 2, "%12*d 5"},
        {"%1.2.3d %d", "PUSH 6", 2, "%1.2.3d 6"},
        {"あ%", "PUSH 1", 2, "あ%"},
        {"%.2f", "PUSH " + FloatBits(3.14159f), 3, "3.14"},
        {"%F", "PUSH " + FloatBits(1.5f), 3, "１．５０００００"},
        {"%*f|%f", "PUSH " + FloatBits(2.0f), 3, "%*f|2.000000"},
        {"%d %f", "PUSH " + FloatBits(2.0f), 3, "%d 2.000000"},
        {"[%s]", "S_PUSH \"かな\"", 4, "[かな]"},
        {"[%-6s]", "S_PUSH \"ab\"", 4, "[ab    ]"},
        {"[%6s]", "S_PUSH \"ab\"", 4, "[    ab]"},
        {"[%.3s]", "S_PUSH \"aかな\"", 4, "[aか]"},
        {"[%.2s]", "S_PUSH \"aかな\"", 4, "[a]"},
    };
    std::string program;
    // S_MOD takes the format, the value and the tag, pushed in that order, and leaves one text.
    for (const FormatCase& c : cases)
        program += "S_PUSH \"" + std::string(c.format) + "\"\n" + c.value + "\nPUSH " + Int(c.tag) + "\nS_MOD\n";
    Run(program);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> stack = Stack();
    ASSERT_EQ(stack.size(), std::size(cases));
    for (size_t i = 0; i < stack.size(); ++i) EXPECT_EQ(Text(stack[i]), cases[i].expected) << cases[i].format;
}

// The first S_MOD leaves "3:%02d", and that result is the format of the second, which turns 4 into
// "04".
TEST_F(VmOpsString, FormatAppliedTwiceFillsBothDirectives) {
    Run(R"(
S_PUSH "%d:%02d"
PUSH 3
PUSH 2
S_MOD
PUSH 4
PUSH 2
S_MOD
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_EQ(Text(Stack()[0]), "3:04");
}

TEST_F(VmOpsString, FormattedDirectiveIsCutToItsBufferAtACharacterBoundary) {
    // Two-byte characters over an odd byte limit: the cut falls between two of them.
    std::string value;
    // 18000 bytes of text, to overrun the directive buffer.
    for (int i = 0; i < 9000; ++i) value += "\x82\xA0";
    SFormatValue text{FormatKind::String, 0, 0.0f, value};
    std::string cut = FormatFirstDirective("<%s>", text);
    // The two outer 1s are the angle brackets, which lie outside the directive and do not count
    // against the buffer.
    ASSERT_EQ(cut.size(), 1 + (kDirectiveBufferBytes - 2) + 1); // one byte short of the limit
    // A whole two-byte character must stand right before the closing bracket.
    EXPECT_EQ(cut.substr(cut.size() - 3), "\x82\xA0>");
    // Widths and precisions beyond the buffer are clamped to it.
    SFormatValue number{FormatKind::Integer, 7, 0.0f, {}};
    // The width is too large for a 32-bit integer, so reading it must not overflow. The result has
    // one byte less than the buffer.
    EXPECT_EQ(FormatFirstDirective("%99999999999d", number).size(), kDirectiveBufferBytes - 1);
    EXPECT_EQ(FormatFirstDirective("%.99999999999d", number).size(), kDirectiveBufferBytes - 1);
    // Full-width output consists of two-byte characters, so it loses one more byte than the plain
    // %d form.
    EXPECT_EQ(FormatFirstDirective("%99999D", number).size(), kDirectiveBufferBytes - 2);
    // 3.0e38 alone has 39 digits before the point, in addition to the oversized precision.
    SFormatValue real{FormatKind::Float, 0, 3.0e38f, {}};
    EXPECT_EQ(FormatFirstDirective("%.99999f", real).size(), kDirectiveBufferBytes - 1);
}

// Each program fails at its last instruction; the message names the instruction.
struct ErrorCase {
    const char* code;
    // Matched as a part of the message, so an entry can stop at "Page = " where the number is not
    // known beforehand.
    const char* message;
};

TEST_F(VmOpsString, BadOperandsStopWithTheInstructionsErrors) {
    // Two-operand instructions tell their operands apart: S_ADD reports １ for a missing left text
    // and ２ for a missing right one. Pages 900 do not exist, and indexes 5 and 7 lie beyond the
    // single global. Tag 5 is a value type S_MOD does not handle.
    const ErrorCase cases[] = {
        {"S_PUSH #99", "存在しない文字列データ99：命令コード【 S_PUSH 】"},
        {"PUSH 900\nS_POP", "存在しない文字列フレームを削除しようとしている：命令コード【 S_POP 】"},
        {"PUSH 900\nS_PUSH \"a\"\nS_ADD", "ページフレームの取得に失敗１：命令コード【 S_ADD 】"},
        {"S_PUSH \"a\"\nPUSH 900\nS_ADD", "ページフレームの取得に失敗２：命令コード【 S_ADD 】"},
        {"PUSHGLOBALPAGE\nPUSH 5\nS_REF", "string配列範囲外エラー\nPage = "},
        {"PUSH 900\nPUSH 0\nS_REF", "関数ページフレームの取得に失敗１　900：命令コード【 S_REF 】"},
        {"PUSH 900\nS_LENGTH2", "文字列ページ[900]の取得に失敗しました"},
        {"PUSHGLOBALPAGE\nPUSH 7\nS_LENGTH", "文字列ページ番号の取得に失敗しました\nPage = "},
        {"PUSH 900\nPUSH 65\nS_PUSHBACK2", "文字列ページの取得に失敗しました\nPage = 900"},
        {"PUSHGLOBALPAGE\nPUSH 7\nS_POPBACK", "データ取得に失敗しました\nPage = "},
        {"PUSH 900\nPUSH 0\nC_REF", "ページエラー：命令コード【 C_REF 】"},
        {"S_PUSH \"%d\"\nPUSH 1\nPUSH 5\nS_MOD", "未対応の型が現れました"},
        {"PUSH 900\nPUSH 1\nPUSH 2\nS_MOD", "関数ページフレームの取得に失敗900"},
        {"S_PUSH \"a\"\nPUSH 900\nS_LT", "関数ページフレームの取得に失敗900"},
    };
    for (const ErrorCase& c : cases) {
        // The test framework calls SetUp and TearDown once around the whole test, so the loop
        // rebuilds the fixture itself. TearDown comes first to close the set-up already in place,
        // and the framework's own TearDown closes the last one.
        TearDown();
        SetUp();
        Run(".global string g\n", c.code);
        EXPECT_FALSE(Finished()) << c.code;
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(c.message))) << c.code;
    }
}

} // namespace
