// CProgramImage::Load: every refusal with its message, bounded parsing, and the version rule.
#include "ProgramImage.h"

#include "AssembledCode.h"
#include "CompressionLibrary.h"
#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These three texts follow the stages of a load: the header is refused, the body can't be
// expanded, or a chunk can't be parsed. Expected() puts the path in place of {file}. The doubled
// backslash leaves a backslash and the letter n in the message, not a line break.
const std::string kOldVersion = "Ｑｖｂファイル【 {file} 】\\nの解析に失敗しました\\n旧バージョンのファイルの可能性があります";
const std::string kExpand = "Ｑｖｂファイル【 {file} 】\\nの展開に失敗しました";
const std::string kChunk = "Ｑｖｂファイル【 {file} 】でチャンク解析に失敗しました";

// A small program that loads; the cases below break one thing of it each.
const std::string kProgram = R"(
.main main
.global int g = 3
.function int main
  PUSH 1
  RETURN
.end
)";

// GoogleTest builds a new fixture for each test, so image_ and log_ start fresh and one refused
// load can't colour the next. The compression library has to be loaded first, because Load expands
// the file's body.
class VmFileProgramImageLoad : public testing::Test {
protected:
    void SetUp() override { LoadCompressionLibrary(); }

    // The one box the load showed, with {file} standing for the path.
    std::string Expected(std::string text, const std::string& path) const {
        const size_t at = text.find("{file}");
        // Only the first {file} is replaced, 6 being its length. A message without one, such as
        // that for an unsupported version, passes through unchanged.
        if (at != std::string::npos) text.replace(at, 6, path);
        // A log line is the box's title, a tab and its text.
        return "Quennic\t" + text;
    }

    TemporaryFolder folder_{"vmfile"};
    MessageBoxLog log_;
    CProgramImage image_;
};

TEST_F(VmFileProgramImageLoad, AssembledProgramLoadsWithoutABox) {
    const std::string path = folder_.Path("code.qvb");
    AssembleFile(kProgram, path);
    ASSERT_TRUE(image_.Load(path.c_str()));
    EXPECT_THAT(log_.Lines(), IsEmpty());
    EXPECT_EQ(image_.Version(), 6);
    EXPECT_EQ(image_.MainFunction(), 0);
    // PUSH takes 2 bytes and an operand of 4, RETURN takes 2, together 8.
    EXPECT_EQ(image_.CodeSize(), 8);
}

TEST_F(VmFileProgramImageLoad, MissingFileIsAReadFailure) {
    const std::string path = folder_.Path("none.qvb");
    EXPECT_FALSE(image_.Load(path.c_str()));
    EXPECT_THAT(log_.Lines(), ElementsAre(Expected("Ｑｖｂファイル【 {file} 】\\nの読み込みに失敗しました", path)));
}

// One way to spoil kProgram, and the message it must produce. The row's name also becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct SRefusal {
    const char* what;
    std::string source; // appended to kProgram
    std::string message;
};
// GoogleTest finds this function by argument type and prints the short name instead of the raw
// bytes of the struct.
void PrintTo(const SRefusal& value, std::ostream* out) { *out << value.what; }


class ProgramImageRefusal : public VmFileProgramImageLoad, public testing::WithParamInterface<SRefusal> {};

TEST_P(ProgramImageRefusal, ShowsItsMessageAndFails) {
    const std::string path = folder_.Path("code.qvb");
    AssembleFile(kProgram + GetParam().source, path);
    EXPECT_FALSE(image_.Load(path.c_str()));
    // The list must match as a whole, so a second box after the first would fail the test as well.
    EXPECT_THAT(log_.Lines(), ElementsAre(Expected(GetParam().message, path)));
}

// Raw chunks after the program; each count or length claims more than the body holds.
std::string Raw(const std::string& lines) { return "\n.raw damage\n" + lines + "\n.end\n"; }

// The rows go from the header through the expansion to the chunks, and the message shows which
// stage refused the file. With 15 bytes the 16-byte header is incomplete, which gives the old
// version message. With 16 bytes it is whole, but the one packed byte it claims is not there, so
// the expansion fails instead. In a chunk, .int -1 is a length or count with all bits set, and
// 0x7FFFFFFF is the largest positive one.
const SRefusal kRefusals[] = {
    {"FifteenByteFile", ".filesize 15", kOldVersion},
    {"WrongMagic", ".magic \"VX3\"", kOldVersion},
    {"MagicWithoutZeroByte", ".magic \"VX2!\"", kOldVersion},
    {"ReservedWordOne", ".reserved 1", kOldVersion},
    {"SixteenBytesPackedOne", ".filesize 16\n.packedsize 1", kExpand},
    {"PackedSizeBeyondFile", ".packedsize 100000", kExpand},
    {"CorruptBody", ".nocompress", kExpand},
    {"UnpackedSizeTooSmall", ".unpackedsize 4", kExpand},
    {"UnpackedSizeBeyondAnyStream", ".unpackedsize 0xFFFFFFFF", kExpand},
    {"TagCutShort", Raw(".bytes \"MAI\""), kChunk},
    {"ValueCutShort", Raw(".bytes \"MAIN\"\n.byte 1 2"), kChunk},
    {"UnknownTag", Raw(".bytes \"ABCD\""), "Ｑｖｂファイル【 {file} 】の中に解析不能なチャンク【 ABCD 】が現れました"},
    {"VersionFive", "\n.version 5", "このQVBファイルのバージョン【 5 】は対応していません"},
    {"NegativeCodeAddress", "\n.function void broken address=-1\n.end", "IPポインタが２Ｇの壁を越えました"},
    {"InitialValueOfStructType", "\n.init g struct 0", "グローバル変数初期化情報内に無効な型【 13 】が現れました"},
    {"InitialValueOfUnknownType", "\n.init g #99 0", "グローバル変数初期化情報内に無効な型【 99 】が現れました"},
    {"StringSwitchKeyOutsideTable", "\n.switch s string\n  .case #7 0\n.end", "switchテーブル生成に失敗しました"},
    {"StructureHoldingItself", "\n.struct Loop\n  .member struct inner struct=Loop\n.end", kChunk},
    {"StructuresHoldingEachOther",
     "\n.struct A\n  .member struct b struct=B\n.end\n.struct B\n  .member struct a struct=A\n.end", kChunk},
    {"StringSwitchNegativeKey", "\n.switch s string\n  .case -1 0\n.end", "switchテーブル生成に失敗しました"},
    // Huge counts and lengths: nothing is allocated for them and nothing read past the body.
    {"HugeCode", Raw(".bytes \"CODE\"\n.int -1"), kChunk},
    {"HugeMessages", Raw(".bytes \"MSG0\"\n.int -1"), kChunk},
    {"HugeStrings", Raw(".bytes \"STR0\"\n.int -1"), kChunk},
    {"HugeFileNames", Raw(".bytes \"FNAM\"\n.int -1"), kChunk},
    {"StringWithoutNul", Raw(".bytes \"STR0\"\n.int 1\n.bytes \"abc\""), kChunk},
    {"HugeFunctions", Raw(".bytes \"FUNC\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeFunctionVariables", Raw(".bytes \"FUNC\"\n.int 1 0\n.cstring \"f\"\n.int 0 0 -1 0 0x7FFFFFFF 0"), kChunk},
    {"HugeFunctionTypes", Raw(".bytes \"FNCT\"\n.int 0 0x7FFFFFFF"), kChunk},
    {"HugeStructures", Raw(".bytes \"STRT\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeMembers", Raw(".bytes \"STRT\"\n.int 1\n.cstring \"S\"\n.int -1 -1 0x7FFFFFFF"), kChunk},
    {"HugeGlobals", Raw(".bytes \"GLOB\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeInitialValues", Raw(".bytes \"GSET\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeLibraries", Raw(".bytes \"HLL0\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeLibraryFunctions", Raw(".bytes \"HLL0\"\n.int 1\n.cstring \"L\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeParameters", Raw(".bytes \"HLL0\"\n.int 1\n.cstring \"L\"\n.int 1\n.cstring \"f\"\n.int 10 0x7FFFFFFF"), kChunk},
    {"HugeSwitchTables", Raw(".bytes \"SWI0\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeCases", Raw(".bytes \"SWI0\"\n.int 1 2 -1 0x7FFFFFFF"), kChunk},
    {"HugeLabels", Raw(".bytes \"SLBL\"\n.int 0x7FFFFFFF"), kChunk},
    {"HugeGroups", Raw(".bytes \"OBJG\"\n.int 0x7FFFFFFF"), kChunk},
};

INSTANTIATE_TEST_SUITE_P(VmFile, ProgramImageRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.what); });

// The layout depends on whether VERS has been read when a table comes up, so the order of the
// chunks is what this test is about.
TEST_F(VmFileProgramImageLoad, VersionAfterFunctionsAndGlobalsReadsTheOldLayout) {
    // Written by hand in the old layout: no checksum, no group number.
    const std::string path = folder_.Path("code.qvb");
    // The .order line puts both tables before VERS. In the function record the last number, 1,
    // counts the variables, and the variable "i" follows at once. A loader that expected a
    // checksum there would take the first bytes of that name for it.
    AssembleFile(R"(
.order oldfunc oldglob VERS CODE
.raw oldfunc
  .bytes "FUNC"
  .int 1 0
  .cstring "main"
  .int 0 10 -1 0 1
  .cstring "i"
  .int 10 -1 0
.end
.raw oldglob
  .bytes "GLOB"
  .int 1
  .cstring "g"
  .int 10 -1 0
.end
.code
  RETURN
.end
)", path);
    ASSERT_TRUE(image_.Load(path.c_str()));
    ASSERT_EQ(image_.Functions().size(), 1u);
    const SFunction& function = image_.Functions()[0];
    EXPECT_EQ(function.name, "main");
    // Fields that the old layout lacks get fixed values: 0 for the checksum here, and -1, meaning
    // no group, for the global below.
    EXPECT_EQ(function.checksum, 0u);
    ASSERT_EQ(function.variables.size(), 1u);
    EXPECT_EQ(function.variables[0].name, "i");
    ASSERT_EQ(image_.Globals().size(), 1u);
    EXPECT_EQ(image_.Globals()[0].name, "g");
    EXPECT_EQ(image_.Globals()[0].group, -1);
    // The version ends up as 6 although both tables were read the old way, so it can't be used
    // after the load to tell which layout they had.
    EXPECT_EQ(image_.Version(), 6);
}

// The source gives a checksum of 77 and a group, but the old layout has no room for either. Both
// are dropped when the file is written, and the loader answers 0 and -1 even though the group
// itself is in OBJG.
TEST_F(VmFileProgramImageLoad, AssemblerWritesTheOldLayoutBeforeItsVersionChunk) {
    const std::string path = folder_.Path("code.qvb");
    AssembleFile(R"(
.order GLOB FUNC OBJG VERS CODE
.group "save"
.global int g group="save"
.function void f checksum=77
  RETURN
.end
)", path);
    ASSERT_TRUE(image_.Load(path.c_str()));
    EXPECT_EQ(image_.Functions().at(0).checksum, 0u);
    EXPECT_EQ(image_.Globals().at(0).group, -1);
}

TEST_F(VmFileProgramImageLoad, TablesReadAgainFollowTheirOwnRules) {
    // A second FUNC with no records keeps the first; a second GLOB empties; OBJG appends;
    // the single values take the last chunk.
    const std::string path = folder_.Path("code.qvb");
    // The .order line puts each raw chunk behind the assembler's own chunk with the same tag, so
    // all four tags are read twice. Moving a raw chunk forward would turn the test around.
    AssembleFile(R"(
.order FUNC GLOB OBJG GVER emptyfunc emptyglob moregroups latergame
.group "a"
.gameversion 5
.global int g
.function void f
.end
.raw emptyfunc
  .bytes "FUNC"
  .int 0
.end
.raw emptyglob
  .bytes "GLOB"
  .int 0
.end
.raw moregroups
  .bytes "OBJG"
  .int 1
  .cstring "b"
.end
.raw latergame
  .bytes "GVER"
  .int 7
.end
)", path);
    ASSERT_TRUE(image_.Load(path.c_str()));
    EXPECT_EQ(image_.Functions().size(), 1u);
    EXPECT_TRUE(image_.Globals().empty());
    EXPECT_THAT(image_.GroupNames(), ElementsAre("a", "b"));
    // The later chunk wins: 7 replaces the 5 from .gameversion.
    EXPECT_EQ(image_.GameVersion(), 7);
}

} // namespace
