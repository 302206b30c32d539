// The disassembler: its text, and assemble -> disassemble -> assemble giving the same bytes.
#include "Assembler.h"
#include "Disassembler.h"
#include "OpcodeTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

// Uses EXPECT rather than ASSERT, since a function that returns a value cannot contain a fatal
// assertion. On failure the assembler's message is printed, the test runs on, and the caller gets
// whatever bytes the assembler left, possibly none.
std::vector<uint8_t> AssembleOrFail(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(AssembleCodeFile(source, file, error)) << error;
    return file;
}

std::string DisassembleOrFail(const std::vector<uint8_t>& file) {
    std::string text, error;
    EXPECT_TRUE(DisassembleCodeFile(file, text, error)) << error;
    return text;
}

// The listing of the source, after checking that it assembles to the same file.
std::string RoundTrip(const std::string& source) {
    // The listing need not repeat the source text. Only the bytes are compared, so labels and
    // switches may come back under other names as long as they assemble to the same file.
    const std::vector<uint8_t> first = AssembleOrFail(source);
    const std::string listing = DisassembleOrFail(first);
    EXPECT_EQ(AssembleOrFail(listing), first) << listing;
    return listing;
}

// One line per instruction of the table, each operand of its kind.
std::string EveryInstruction() {
    // Declares one target for each kind of operand that refers to something by name, so that every
    // name used in the loop below resolves. The function f stays open at the end of this text, and
    // the table's instructions become its body.
    std::string source = R"(
.struct S
.end
.library Tamsel
  .hllfunc void Update ()
.end
.switch choice int
  .case 1 target
.end
.function void f
target:
)";
    for (const SOpcodeInfo& info : kOpcodeTable) {
        source += "  " + std::string(info.mnemonic);
        // The second operand of CALLHLL names a function inside the library given by the first, so
        // the two are written together here instead of kind by kind.
        if (info.number == OP_CALLHLL) {
            source += " Tamsel, Update\n";
            continue;
        }
        // The first operand follows a space and later ones a comma, so two Int operands give " -7,
        // -7".
        for (size_t i = 0; i < info.OperandCount(); ++i) {
            source += i ? ", " : " ";
            switch (info.Operand(i)) {
            case OperandKind::Int: source += "-7"; break;
            case OperandKind::Float: source += "0.25"; break;
            case OperandKind::CodeOffset: source += "target"; break;
            case OperandKind::Function: source += "f"; break;
            case OperandKind::String: source += "\"文字\""; break;
            case OperandKind::Message: source += "\"メッセージ\""; break;
            case OperandKind::Switch: source += "choice"; break;
            case OperandKind::Struct: source += "S"; break;
            case OperandKind::SourceFile: source += "\"a.txt\""; break;
            case OperandKind::SystemCall: source += "system.Output"; break;
            // These kinds add no text. Another opcode that takes a library operand would need its
            // own case like CALLHLL above.
            case OperandKind::Library:
            case OperandKind::LibraryFunction: break;
            }
        }
        source += "\n";
    }
    // This .end closes the function f opened in the declarations.
    return source + ".end\n";
}

TEST(QvbasmDisassembler, EveryInstructionRoundTrips) {
    const std::string listing = RoundTrip(EveryInstruction());
    // The two leading spaces tie the match to the start of an instruction line, so S_PUSH cannot
    // stand in for PUSH.
    for (const SOpcodeInfo& info : kOpcodeTable)
        EXPECT_THAT(listing, HasSubstr("  " + std::string(info.mnemonic))) << info.mnemonic;
    EXPECT_THAT(listing, HasSubstr("  CALLHLL Tamsel, Update\n"));
    EXPECT_THAT(listing, HasSubstr("  S_PUSH \"文字\"\n"));
    // The source said "target" and "choice", but the listing is expected to say L0 and switch0:
    // these names are made by the disassembler.
    EXPECT_THAT(listing, HasSubstr("  SH_IF_LOC_LT_IMM -7, -7, L0\n"));
    EXPECT_THAT(listing, HasSubstr("  F_PUSH 0.25\n"));
    EXPECT_THAT(listing, HasSubstr("  CALLSYS system.Output\n"));
    EXPECT_THAT(listing, HasSubstr("  SWITCH switch0\n"));
}

TEST(QvbasmDisassembler, EveryDeclarationRoundTrips) {
    // In a raw string the backslashes reach the assembler as written. The expected texts below are
    // ordinary literals and so double them.
    const std::string listing = RoundTrip(R"(
.key 0xFFFFFFFF
.gameversion 7
.main main
.msgfunc "0"
.onjump #-1
.string "改行\n\tと\"引用\""
.string "\x82"
.string "dup"
.string "dup"
.message "メッセージ"
.file "a.txt"
.group "g1"
.group "g1"
.fnct_prefix 9
.struct Point constructor=main destructor=#99
  .member int x
  .member array_struct grid struct=Point dims=2
.end
.struct "名前 付き"
.end
.functype ref_struct Maker struct=Point args=-1
  .local int a
.end
.global int a group="g1"
.global struct p struct="名前 付き" group=#0
.global float f = 0.1
.init a int -3
.init #9 #55 1
.init f float #0x7F800000
.library "Tamsel.dll"
  .hllfunc int SP_SetPos (int nSP, ref_int "x y", #26 host)
.end
.library Tamsel.dll
.end
.switch s1 string default=end
  .case "dup" end
  .case #3 end
  .case 99 end
.end
.switch s2 #9
  .case 5 1
.end
.slabel "ラベル" end
.slabel other 12345
.code
  PUSH 1
.end
.function void "0"
.end
.function int main scenario=3 checksum=1
  .arg int times
  .local string text
  S_PUSH "dup"
  S_PUSH #3
  S_PUSH #20
  CALLFUNC #55
  CALLHLL #1, 0
  CALLHLL #0, SP_SetPos
end:
.end
.function int main
  .op 1000
  .byte 5
.end
)");
    // The byte 0x82 alone is not valid UTF-8, so the listing has to show it as an escape.
    EXPECT_THAT(listing, HasSubstr(".string \"\\x82\"\n"));
    EXPECT_THAT(listing, HasSubstr(".string \"改行\\n\\tと\\\"引用\\\"\"\n"));
    // Without the quotes the name 0 would look like a plain number, such as the operand in
    // CALLFUNC 55.
    EXPECT_THAT(listing, HasSubstr(".function void \"0\"\n"));
    // The strings are numbered from 0 in order of declaration, so the two "dup" entries are 2 and
    // 3. The name stands for the first, and the second can only be reached as #3.
    EXPECT_THAT(listing, HasSubstr("  S_PUSH \"dup\"\n  S_PUSH #3\n"));
    // Only three functions are declared, so index 55 has no name to show and stays a number.
    EXPECT_THAT(listing, HasSubstr("  CALLFUNC 55\n"));
    EXPECT_THAT(listing, HasSubstr(".function int main scenario=3 checksum=1\n"));
    EXPECT_THAT(listing, HasSubstr("  .op 1000\n  .byte 5\n"));
}

TEST(QvbasmDisassembler, AddressesInsideInstructionsKeepAFlatListing) {
    // Address 3 lies inside PUSH 1, where no label line can stand. The jump target therefore stays
    // a number and the function keeps its address attribute. The functions are also declared
    // against the order of their addresses.
    const std::string listing = RoundTrip(R"(
.code
  PUSH 1
  JUMP 3
.end
.function void inside address=3
.end
.function void before address=0
.end
)");
    EXPECT_THAT(listing, HasSubstr(".function void inside address=3\n"));
    EXPECT_THAT(listing, HasSubstr("  JUMP 3\n"));
}

TEST(QvbasmDisassembler, ChunkOrderAndEmptyChunksRoundTrip) {
    // STR0 and MSG0 are listed although no string or message is declared, so these empty chunks
    // must survive along with the unusual order.
    const std::string listing = RoundTrip(R"(
.order GLOB FUNC STR0 VERS MSG0 CODE
.global int g
.function void f
  RETURN
.end
)");
    EXPECT_THAT(listing, HasSubstr(".order GLOB FUNC STR0 VERS MSG0 CODE\n"));
    RoundTrip(".version none\n.message \"only\"\n");
}

TEST(QvbasmDisassembler, RefusesWhatTheTextCannotSay) {
    std::string text, error;
    // The assembler accepts each of these sources, so only the disassembler's refusal is under
    // test. Here .raw adds a second VERS chunk beside the regular one.
    EXPECT_FALSE(DisassembleCodeFile(AssembleOrFail(".raw twice\n.bytes \"VERS\"\n.int 6\n.end\n"), text, error));
    EXPECT_THAT(error, HasSubstr("chunk VERS appears more than once"));
    EXPECT_FALSE(DisassembleCodeFile(AssembleOrFail(".nocompress\n"), text, error));
    EXPECT_FALSE(DisassembleCodeFile(AssembleOrFail(".filesize 15\n"), text, error));
    EXPECT_FALSE(DisassembleCodeFile(AssembleOrFail(".version 5\n"), text, error));
    EXPECT_THAT(error, HasSubstr("unsupported format version 5"));
}

} // namespace
