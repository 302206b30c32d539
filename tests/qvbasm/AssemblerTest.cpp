// The assembler: the bytes it writes, its escape hatches and its errors.
#include "Assembler.h"
#include "CodeFileReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Assembles small sources and compares the chunks, bytes and error texts with values worked out by
// hand. Most tests go through Pieces, then pick a chunk with Find or, for bare instructions, use
// CodeOf, which wraps them in a .code block. The container tests carry on through SerializeBody
// and BuildCodeFile, and one reads the finished file back with ReadCodeFile. The table of bad
// sources at the end drives one parameterized test that expects Assemble to fail with a given
// message.
std::vector<SBodyPiece> Pieces(const std::string& source) {
    SAssembly assembly;
    std::string error;
    EXPECT_TRUE(Assemble(source, assembly, error)) << error;
    return assembly.pieces;
}

// Answers the first chunk with the tag, or null; raw pieces are passed over. The pointer leads
// into `pieces`, so callers keep that vector in a local for as long as they use the chunk.
const SCodeChunk* Find(const std::vector<SBodyPiece>& pieces, ChunkTag tag) {
    for (const SBodyPiece& piece : pieces)
        if (!piece.raw && piece.chunk.tag == tag) return &piece.chunk;
    return nullptr;
}

// Returns a copy because the pieces end with this call. No CODE chunk gives an empty vector, which
// then fails the caller's byte comparison.
std::vector<uint8_t> CodeOf(const std::string& source) {
    const std::vector<SBodyPiece> pieces = Pieces(".code\n" + source + "\n.end\n");
    const SCodeChunk* code = Find(pieces, ChunkTag::CODE);
    return code ? code->bytes : std::vector<uint8_t>();
}

std::vector<std::string> Tags(const std::vector<SBodyPiece>& pieces) {
    std::vector<std::string> tags;
    for (const SBodyPiece& piece : pieces) tags.push_back(piece.raw ? "raw" : std::string(ChunkTagName(piece.chunk.tag)));
    return tags;
}

TEST(QvbasmAssembler, InstructionsAreOpcodeAndLittleEndianWords) {
    // An opcode takes two bytes and each operand four, low byte first. 1.0 is 0x3F800000 as a
    // float and so ends in 0x80, 0x3F.
    EXPECT_THAT(CodeOf("PUSH 0x12345678\nF_PUSH 1.0\nRETURN"),
                ElementsAre(0, 0, 0x78, 0x56, 0x34, 0x12, 64, 0, 0, 0, 0x80, 0x3F, 47, 0));
    // Mnemonics are accepted in lower case too, and -1 is stored in two's complement as four 0xFF
    // bytes.
    EXPECT_THAT(CodeOf("sh_localassign 3, -1"), ElementsAre(140, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF));
    // A system call may be given by name, here number 21, or directly by number.
    EXPECT_THAT(CodeOf("CALLSYS system.Sleep\nCALLSYS 40"), ElementsAre(99, 0, 21, 0, 0, 0, 99, 0, 40, 0, 0, 0));
    // With # the operand is the float's bit pattern, which can express a NaN with a payload that
    // no decimal number could.
    EXPECT_THAT(CodeOf("F_PUSH #0x7FC00001"), ElementsAre(64, 0, 1, 0, 0xC0, 0x7F));
}

TEST(QvbasmAssembler, LabelsMayComeBeforeOrAfterTheirUse) {
    // Each jump is 2 + 4 = 6 bytes long, so top is 0 and end is 12; end is used before it is
    // defined.
    EXPECT_THAT(CodeOf("top:\n  JUMP end\n  IFZ top\nend:"),
                ElementsAre(44, 0, 12, 0, 0, 0, 45, 0, 0, 0, 0, 0));
}

TEST(QvbasmAssembler, EscapeHatchesWriteRawOpcodesWordsAndBytes) {
    // 300 is 0x012C, written as 0x2C, 1 with no operand. That puts here at address 2, the value of
    // the second .int word.
    EXPECT_THAT(CodeOf(".op 300\nhere: .int 7, here\n.byte 1 255"),
                ElementsAre(0x2C, 1, 7, 0, 0, 0, 2, 0, 0, 0, 1, 255));
    EXPECT_THAT(CodeOf("S_REFREF"), ElementsAre(71, 0)); // an undefined opcode by its kept name
}

TEST(QvbasmAssembler, TextsBecomeCp932AndQuotedOperandsAreInterned) {
    // The .string line takes index 0 of STR0, so "b" becomes 1 and each repeated text reuses its
    // index. #9 is written as it stands, though the table has only two texts. MSG and EOF count
    // from 0 in tables of their own, and the \x escapes give the CP932 bytes directly.
    const std::vector<SBodyPiece> pieces = Pieces(R"(
.string "あ"
.function void f
  S_PUSH "b"
  S_PUSH "あ"
  S_PUSH "b"
  S_PUSH #9
  MSG "\x82\xA0\n"
  EOF "main.txt"
.end
)");
    ASSERT_NE(Find(pieces, ChunkTag::STR0), nullptr);
    EXPECT_THAT(Find(pieces, ChunkTag::STR0)->texts, ElementsAre("\x82\xA0", "b"));
    EXPECT_THAT(Find(pieces, ChunkTag::MSG0)->texts, ElementsAre("\x82\xA0\n"));
    EXPECT_THAT(Find(pieces, ChunkTag::FNAM)->texts, ElementsAre("main.txt"));
    EXPECT_THAT(Find(pieces, ChunkTag::CODE)->bytes,
                ElementsAre(65, 0, 1, 0, 0, 0, 65, 0, 0, 0, 0, 0, 65, 0, 1, 0, 0, 0, 65, 0, 9, 0, 0, 0, 89, 0, 0, 0, 0, 0,
                            98, 0, 0, 0, 0, 0));
}

TEST(QvbasmAssembler, NamesResolveToTheirNumbers) {
    // Several names are used before their definition: the constructor B@0, the switch's fallback
    // label and the function "0". The quotes make that last one a name, so CALLFUNC gets its
    // number, 1, and not 0.
    const std::vector<SBodyPiece> pieces = Pieces(R"(
.struct A
.end
.struct B constructor=B@0
  .member struct inner struct=A
.end
.library Tamsel
  .hllfunc int SP_SetPos (int nSP, int nX, int nY)
  .hllfunc void Update ()
.end
.switch table int default=fallback
  .case 3 fallback
.end
.function void B@0
  SH_LOCALCREATE 0, B
  CALLHLL Tamsel, Update
  SWITCH table
  CALLFUNC "0"
fallback:
  RETURN
.end
.function void "0"
.end
)");
    const std::vector<uint8_t>& code = Find(pieces, ChunkTag::CODE)->bytes;
    // The instructions before fallback take 10 + 10 + 6 + 6 = 32 bytes, which is the address the
    // switch expects. RETURN adds two more, so the second function starts at 34.
    EXPECT_THAT(code, ElementsAre(129, 0, 0, 0, 0, 0, 1, 0, 0, 0, 90, 0, 0, 0, 0, 0, 1, 0, 0, 0, 95, 0, 0, 0, 0, 0, 48,
                                  0, 1, 0, 0, 0, 47, 0));
    const SCodeChunk* structures = Find(pieces, ChunkTag::STRT);
    EXPECT_EQ(structures->structures[1].constructor, 0);
    EXPECT_EQ(structures->structures[1].members[0].structNumber, 0);
    const SSwitch& table = Find(pieces, ChunkTag::SWI0)->switches[0];
    EXPECT_EQ(table.defaultAddress, 32);
    EXPECT_THAT(table.cases, ElementsAre(std::pair(3, 32)));
    EXPECT_EQ(Find(pieces, ChunkTag::FUNC)->functions[1].address, 34);
}

TEST(QvbasmAssembler, FunctionRecords) {
    // Arguments and locals share one list in source order, so items has index 2 while
    // argumentCount stays 2. A bare scenario means 1, and written values such as checksum=5 or
    // args=7 replace what would be worked out.
    const std::vector<SBodyPiece> pieces = Pieces(R"(
.function string greet scenario checksum=5
  .arg int times
  .arg ref_int out
  .local array_struct items struct=#3 dims=2
  RETURN
.end
.function void other args=7 scenario=2 address=100
.end
)");
    const std::vector<SFunction>& functions = Find(pieces, ChunkTag::FUNC)->functions;
    ASSERT_EQ(functions.size(), 2u);
    const SFunction& greet = functions[0];
    EXPECT_EQ(greet.returnType, 12);
    EXPECT_EQ(greet.scenario, 1);
    EXPECT_EQ(greet.checksum, 5u);
    EXPECT_EQ(greet.argumentCount, 2);
    ASSERT_EQ(greet.variables.size(), 3u);
    EXPECT_EQ(greet.variables[1].type, 18);
    EXPECT_EQ(greet.variables[2].structNumber, 3);
    EXPECT_EQ(greet.variables[2].dimensions, 2);
    EXPECT_EQ(functions[1].argumentCount, 7);
    EXPECT_EQ(functions[1].scenario, 2);
    EXPECT_EQ(functions[1].address, 100);
    EXPECT_EQ(functions[1].checksum, 0u); // its address lies outside the code
}

TEST(QvbasmAssembler, ChecksumIsCrc32OfTheFunctionsCode) {
    const std::vector<SBodyPiece> pieces = Pieces(".function void f\n  PUSH 1\n  RETURN\n.end\n.function void g\n.end\n");
    const std::vector<uint8_t>& code = Find(pieces, ChunkTag::CODE)->bytes;
    // The second function adds no bytes, so the whole CODE chunk, 6 bytes for PUSH and 2 for
    // RETURN, belongs to the first and can be hashed as one.
    const uint32_t expected = static_cast<uint32_t>(crc32(0, code.data(), static_cast<uInt>(code.size())));
    EXPECT_EQ(Find(pieces, ChunkTag::FUNC)->functions[0].checksum, expected);
    EXPECT_EQ(Find(pieces, ChunkTag::FUNC)->functions[1].checksum, 0u); // no bytes
}

TEST(QvbasmAssembler, GlobalsGroupsAndInitialValues) {
    // The last .init gives global and type as plain numbers, which lets through a type without a
    // name, 99.
    const std::vector<SBodyPiece> pieces = Pieces(R"(
.group "first"
.group "second"
.global int a group="second" = -4
.global float b = 0.5
.global string c = "text"
.global bool d
.init d bool 1
.init #0 #99 7
)");
    const std::vector<SGlobalVariable>& globals = Find(pieces, ChunkTag::GLOB)->globals;
    EXPECT_EQ(globals[0].group, 1);
    // A global without a group gets -1, as 0 is already the first group.
    EXPECT_EQ(globals[1].group, -1);
    EXPECT_EQ(globals[3].type, 47);
    const std::vector<SInitialValue>& values = Find(pieces, ChunkTag::GSET)->initialValues;
    // Three values from "=" and two from .init; d adds none by its declaration alone.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].intValue, -4);
    EXPECT_EQ(values[1].floatValue, 0.5f);
    EXPECT_EQ(values[2].stringValue, "text");
    EXPECT_EQ(values[3].globalNumber, 3);
    EXPECT_EQ(values[4].type, 99);
    EXPECT_EQ(values[4].intValue, 7);
}

TEST(QvbasmAssembler, DefaultAndExplicitChunkOrder) {
    // The source order does not matter here: .main comes first but lands third, and VERS appears
    // without being asked for.
    EXPECT_THAT(Tags(Pieces(".main f\n.key 1\n.string \"s\"\n.function void f\n  RETURN\n.end\n")),
                ElementsAre("VERS", "KEYC", "MAIN", "STR0", "FUNC", "CODE"));
    EXPECT_THAT(Tags(Pieces(".version none\n.raw tail\n.bytes \"AB\"\n.end\n")), ElementsAre("raw"));
    // Chunks named in .order are written even when the source puts nothing in them, as CODE and
    // STR0 here. A raw piece it does not name goes to the end.
    EXPECT_THAT(Tags(Pieces(".order CODE piece STR0 VERS\n.raw piece\n.int 1\n.end\n.raw late\n.end\n")),
                ElementsAre("CODE", "raw", "STR0", "VERS", "raw"));
}

TEST(QvbasmAssembler, ContainerOverridesAndDebugFile) {
    const std::string source = ".magic \"AB\"\n.reserved 9\n.nocompress\n.debugversion 3\n.key 0x11223344\n";
    SAssembly assembly;
    std::string error;
    ASSERT_TRUE(Assemble(source, assembly, error)) << error;
    std::vector<uint8_t> file;
    ASSERT_TRUE(BuildCodeFile(SerializeBody(assembly.pieces), assembly.container, file));
    const std::vector<uint8_t> body = SerializeBody(assembly.pieces);
    ASSERT_EQ(file.size(), 16 + body.size());
    // The 16-byte header starts with the magic, filled up with zeros to four bytes, and the
    // reserved word; the body follows at offset 16.
    EXPECT_THAT(std::vector<uint8_t>(file.begin(), file.begin() + 8), ElementsAre('A', 'B', 0, 0, 9, 0, 0, 0));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + 16)); // stored as it is
    EXPECT_THAT(BuildDebugFile(assembly.debugVersion, assembly.debugKey),
                ElementsAre('Q', 'D', 'B', 'G', 3, 0, 0, 0, 'K', 'E', 'Y', 'C', 0x44, 0x33, 0x22, 0x11));

    // These directives override the real sizes: the file gets exactly 20 bytes, and the header
    // holds the stated numbers, unpacked size before packed.
    ASSERT_TRUE(Assemble(".filesize 20\n.packedsize 1\n.unpackedsize 2\n", assembly, error)) << error;
    ASSERT_TRUE(BuildCodeFile(SerializeBody(assembly.pieces), assembly.container, file));
    EXPECT_EQ(file.size(), 20u);
    EXPECT_THAT(std::vector<uint8_t>(file.begin() + 8, file.begin() + 16), ElementsAre(2, 0, 0, 0, 1, 0, 0, 0));
}

TEST(QvbasmAssembler, CompressedFileReadsBack) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(AssembleCodeFile(".main f\n.function void f\n  RETURN\n.end\n", file, error)) << error;
    SCodeFileContents contents;
    ASSERT_TRUE(ReadCodeFile(file, contents, error)) << error;
    // VERS, MAIN, FUNC and CODE; the check also guards the indexing below.
    ASSERT_EQ(contents.chunks.size(), 4u);
    EXPECT_EQ(contents.chunks[1].tag, ChunkTag::MAIN);
    EXPECT_EQ(contents.chunks[2].functions[0].name, "f");
}

// `what` becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits or underscores.
struct SBadSource {
    const char* what;
    const char* source;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SBadSource; failures then print the case's name.
void PrintTo(const SBadSource& value, std::ostream* out) { *out << value.what; }


class AssemblerErrors : public testing::TestWithParam<SBadSource> {};

TEST_P(AssemblerErrors, NameTheLineAndTheReason) {
    SAssembly assembly;
    std::string error;
    EXPECT_FALSE(Assemble(GetParam().source, assembly, error));
    // Matching a part of the text lets an entry leave out the line number, as OrderNamesNothing
    // does.
    EXPECT_THAT(error, HasSubstr(GetParam().message));
}

const SBadSource kBadSources[] = {
    {"UnknownInstruction", ".code\n  FROB 1\n.end", "line 2: unknown instruction FROB"},
    {"MissingOperand", ".code\n  PUSH\n.end", "line 2: PUSH takes 1 operands"},
    {"ExtraOperand", ".code\n  POP 1\n.end", "line 2: unexpected '1'"},
    {"UnknownLabel", ".code\n\n  JUMP nowhere\n.end", "line 3: unknown label nowhere"},
    {"LabelTwice", ".code\na:\na:\n.end", "line 3: label a is defined twice"},
    {"UnknownFunction", ".main nobody", "line 1: unknown function nobody"},
    {"UnknownStructure", ".global struct s struct=Missing", "line 1: unknown structure Missing"},
    {"UnknownLibraryFunction", ".library L\n.end\n.code\n  CALLHLL L, f\n.end", "line 4: library L has no function f"},
    {"UnclosedBlock", ".function void f\n  RETURN", "line 3: a block is not closed with .end"},
    {"EndWithoutBlock", ".end", "line 1: .end without a block"},
    {"InstructionOutsideCode", "RETURN", "line 1: an instruction outside code"},
    {"UnknownDirective", ".frobnicate", "line 1: unknown directive .frobnicate"},
    {"UnknownType", ".global number n", "line 1: unknown type number"},
    {"BadEscape", ".string \"\\q\"", "line 1: unknown escape \\q"},
    {"UnclosedString", ".string \"abc", "line 1: a string is not closed"},
    {"NoCp932Form", ".string \"😀\"", "line 1: text has characters without a CP932 form"},
    {"FloatForInteger", ".code\n  PUSH 1.5\n.end", "line 2: expected an integer"},
    {"WordTooLarge", ".code\n  PUSH 0x100000000\n.end", "line 2: expected an integer"},
    {"ArgumentAfterLocal", ".function void f\n  .local int a\n  .arg int b\n.end", "line 3: .arg after .local"},
    {"UnknownSystemCall", ".code\n  CALLSYS system.Fly\n.end", "line 2: unknown system call system.Fly"},
    {"NulInStoredText", ".string \"a\\0b\"", "line 1: a NUL byte cannot be part of a stored text"},
    {"OrderNamesNothing", ".order CODE nothing", "neither a chunk tag nor a raw piece"},
};

INSTANTIATE_TEST_SUITE_P(Qvbasm, AssemblerErrors, testing::ValuesIn(kBadSources),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
