// The program image's lookups over a loaded file that uses every chunk the assembler writes.
#include "ProgramImage.h"

#include "AssembledCode.h"
#include "CompressionLibrary.h"
#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// The tests below rely on the order of this source, because items are numbered as they appear. The
// functions are Point@0 and Point@1 as 0 and 1, both Compare2 as 2 and 3, then OnMessage 4, OnJump
// 5 and main 6. The PUSH in .code comes before them and takes 6 bytes, so the first function
// starts at address 6. Inserting or moving an entry shifts the numbers and addresses expected
// further down.
const char* const kProgram = R"(
.key 0xCAFE
.gameversion 120
.main main
.msgfunc OnMessage
.onjump OnJump
.string "yes"
.string "no"
.message "hello"
.file "start.txt"
.group "system"
.group "options"
.struct Point constructor=Point@0 destructor=Point@1
  .member int x
  .member int y
.end
.struct Line
  .member struct from struct=Point
  .member struct to struct=Point
.end
.functype int Compare
  .arg int a
  .arg int b
.end
.global int g_count group="options" = 5
.global float g_speed = 1.5
.global string g_title = "title"
.global array_int g_table dims=2 group="system"
.library Tamsel
  .hllfunc int SP_SetPos (int nSP, int nX, int nY)
  .hllfunc void Update ()
.end
.library Lorrow
  .hllfunc void Update ()
.end
.switch byNumber int default=fallback
  .case 1 one
  .case 2 two
.end
.switch byText string default=fallback
  .case "yes" one
  .case "no" two
.end
.slabel start one
.code
  PUSH 0
.end
.function void Point@0
  RETURN
.end
.function void Point@1
  RETURN
.end
.function int Compare2
  .arg int a
  .arg int b
  RETURN
.end
.function int Compare2
  .arg int a
  .arg float b
  RETURN
.end
.function void OnMessage
  .arg int n
  .arg int count
  .arg string text
  RETURN
.end
.function void OnJump
  .arg int value
  RETURN
.end
.function int main scenario
  .local int i
one:
  PUSH 1
two:
  RETURN
fallback:
  RETURN
.end
)";

// Each test assembles and loads the program anew. A failed ASSERT in SetUp keeps the test body
// from running, so the tests can rely on a loaded image.
class VmFileProgramImageLookups : public testing::Test {
protected:
    void SetUp() override {
        LoadCompressionLibrary();
        AssembleFile(kProgram, folder_.Path("code.qvb"));
        ASSERT_TRUE(image_.Load(folder_.Path("code.qvb").c_str()));
    }
    // Gives -1 for an unknown name.
    int32_t Number(const char* name) const { return image_.GetFunctionNumber(name); }

    TemporaryFolder folder_{"vmfile"};
    MessageBoxLog log_;
    CProgramImage image_;
};

// The source names the main, message and jump functions, while the image holds their numbers, so
// they are compared through Number().
TEST_F(VmFileProgramImageLookups, SingleValues) {
    EXPECT_EQ(image_.Key(), 0xCAFEu);
    EXPECT_EQ(image_.GameVersion(), 120);
    EXPECT_EQ(image_.MainFunction(), Number("main"));
    EXPECT_EQ(image_.MessageFunction(), Number("OnMessage"));
    EXPECT_EQ(image_.OnJumpFunction(), Number("OnJump"));
    EXPECT_EQ(image_.Version(), 6);
}

TEST_F(VmFileProgramImageLookups, Functions) {
    const int32_t main = Number("main");
    ASSERT_GE(main, 0);
    const SFunction* function = image_.GetFunction(main);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->name, "main");
    EXPECT_EQ(function->scenario, 1);
    EXPECT_EQ(function->number, main);
    EXPECT_EQ(function->variableCount, 1);
    EXPECT_EQ(image_.GetFunction(-1), nullptr);
    // The size of the list is the first number past its end.
    EXPECT_EQ(image_.GetFunction(static_cast<int32_t>(image_.Functions().size())), nullptr);

    int32_t found = -1;
    // The result says whether the name exists, and the number comes back through the second
    // argument. GetFunctionNumber folds both into one value, with -1 for a missing name.
    EXPECT_TRUE(image_.FindFunctionNumber("Point@0", found));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(image_.FindFunctionNumber("missing", found));
    EXPECT_EQ(Number("missing"), -1);
    // Two functions of one name: the name means the later one.
    EXPECT_EQ(Number("Compare2"), 3);
}

// A function reaches from its address up to the start of the next one. The lookup returns pointers
// to the image's own entries, which is why addresses can be compared here.
TEST_F(VmFileProgramImageLookups, FunctionContainingAnAddress) {
    EXPECT_EQ(image_.FindFunctionAt(0), nullptr); // the leading PUSH belongs to no function
    const SFunction& first = image_.Functions()[0];
    ASSERT_EQ(first.address, 6);
    EXPECT_EQ(image_.FindFunctionAt(6), &first);
    const SFunction* main = image_.GetFunction(Number("main"));
    // In main PUSH takes bytes 0 to 5 and the first RETURN bytes 6 and 7. An address in the middle
    // of an instruction therefore still finds its function.
    EXPECT_EQ(image_.FindFunctionAt(main->address + 7), main);
    // main is the last function and has no successor to end it, so an address far beyond the code
    // is still counted as its own. A caller that needs a valid address must check it against the
    // code size.
    EXPECT_EQ(image_.FindFunctionAt(1 << 30), main);
}

TEST_F(VmFileProgramImageLookups, ChecksumsAreCrcOfEachFunctionsCode) {
    // RETURN alone: the CRC-32 of the bytes 2F 00.
    EXPECT_EQ(image_.GetFunction(0)->checksum, 0x53C52A92u);
    EXPECT_NE(image_.GetFunction(Number("main"))->checksum, image_.GetFunction(0)->checksum);
}

// Function types have their own numbering, apart from the functions: type 0 is Compare, while
// function 0 is Point@0. Names and addresses play no part in comparing signatures, so Compare2
// matches Compare. OnJump differs in both its return type and its number of arguments.
TEST_F(VmFileProgramImageLookups, FunctionTypesAndSignatures) {
    const SFunction* type = image_.GetFunctionType(0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "Compare");
    EXPECT_EQ(type->address, 0);
    EXPECT_EQ(image_.GetFunctionType(1), nullptr);
    EXPECT_TRUE(CProgramImage::SignaturesEqual(*image_.GetFunction(2), *type));
    EXPECT_FALSE(CProgramImage::SignaturesEqual(*image_.GetFunction(3), *type)); // float argument
    EXPECT_FALSE(CProgramImage::SignaturesEqual(*image_.GetFunction(Number("OnJump")), *type));
}

TEST_F(VmFileProgramImageLookups, StructuresMembersAndOwners) {
    EXPECT_EQ(image_.GetStructureNumber("Line"), 1);
    EXPECT_EQ(image_.GetStructureNumber("Circle"), -1);
    const SStructure* point = image_.GetStructureByName("Point");
    ASSERT_EQ(point, image_.GetStructure(0));
    EXPECT_EQ(point->constructor, 0);
    EXPECT_EQ(point->destructor, 1);
    EXPECT_EQ(CProgramImage::GetMemberNumber(*point, "y"), 1);
    EXPECT_EQ(CProgramImage::GetMemberNumber(*point, "z"), -1);
    EXPECT_EQ(image_.GetStructure(2), nullptr);
    EXPECT_EQ(image_.GetStructureByName("Circle"), nullptr);
    // The source names the member's type, Point, and the file stores its number, 0.
    EXPECT_EQ(image_.GetStructure(1)->members[0].structNumber, 0);

    // Owners share one run of numbers: functions first, then structures, then a single one for the
    // globals. With 7 functions and 2 structures, 0 to 6 are functions, 7 is Point, 8 is Line, 9
    // is the globals, and 10 gives null. Adding a function therefore shifts the owner numbers of
    // all structures.
    const int32_t functions = static_cast<int32_t>(image_.Functions().size());
    EXPECT_EQ(image_.FirstStructureOwner(), functions);
    EXPECT_EQ(image_.GlobalsOwner(), functions + 2);
    EXPECT_EQ(image_.GetOwnerNumber("Line"), functions + 1);
    EXPECT_EQ(image_.GetOwnerNumber("Circle"), -1);
    const SOwner* owner = image_.GetOwner(functions + 1);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->kind, SOwner::Structure);
    // An owner points at the image's own structure, function or list of globals rather than at a
    // copy, so it must not be used after the image is gone.
    EXPECT_EQ(owner->structure, image_.GetStructure(1));
    EXPECT_EQ(image_.GetOwner(0)->function, image_.GetFunction(0));
    EXPECT_EQ(image_.GetOwner(functions + 2)->globals, &image_.Globals());
    EXPECT_EQ(image_.GetOwner(functions + 3), nullptr);
}

TEST_F(VmFileProgramImageLookups, GlobalsAndInitialValues) {
    const std::vector<SGlobalVariable>& globals = image_.Globals();
    ASSERT_EQ(globals.size(), 4u);
    // The group is an index into the group names, where "options" is the second and so has number
    // 1. A global without a group has -1.
    EXPECT_EQ(globals[0].group, 1);
    EXPECT_EQ(globals[1].group, -1);
    EXPECT_EQ(globals[3].type, 14);
    EXPECT_EQ(globals[3].dimensions, 2);
    const std::vector<SInitialValue>& values = image_.InitialValues();
    // Only three of the four globals have an initial value, so a position in this list is no
    // global number in general. globalNumber makes the link.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].intValue, 5);
    EXPECT_EQ(values[1].floatValue, 1.5f);
    EXPECT_EQ(values[2].stringValue, "title");
    EXPECT_EQ(values[2].globalNumber, 2);
}

// Lookups that return a pointer give null for a number outside the table, and those that fill a
// string return false.
TEST_F(VmFileProgramImageLookups, TextsByNumber) {
    EXPECT_STREQ(image_.GetMessage(0), "hello");
    EXPECT_EQ(image_.GetMessage(1), nullptr);
    EXPECT_EQ(*image_.GetString(1), "no");
    EXPECT_EQ(image_.GetString(2), nullptr);
    std::string text;
    EXPECT_TRUE(image_.GetSourceFileName(0, text));
    EXPECT_EQ(text, "start.txt");
    EXPECT_FALSE(image_.GetSourceFileName(1, text));
    EXPECT_TRUE(image_.GetGroupName(1, text));
    EXPECT_EQ(text, "options");
    // -1 is what a global without a group carries, so it can well reach this lookup and must be
    // refused, not used as an index.
    EXPECT_FALSE(image_.GetGroupName(-1, text));
    EXPECT_FALSE(image_.GetGroupName(2, text));
    // The label start is tied to one, which stands before main's first instruction, so its value
    // is main's own address.
    EXPECT_EQ(image_.Labels().at("start").value, image_.GetFunction(Number("main"))->address);
}

// Library functions are numbered within their library: Update is 1 in Tamsel, after SP_SetPos, but
// 0 in Lorrow. A function number means nothing without its library number.
TEST_F(VmFileProgramImageLookups, Libraries) {
    std::string name;
    EXPECT_TRUE(image_.GetLibraryName(1, name));
    EXPECT_EQ(name, "Lorrow");
    EXPECT_FALSE(image_.GetLibraryName(2, name));
    SHllFunc* setPos = image_.GetHllFunc(0, 0);
    ASSERT_NE(setPos, nullptr);
    EXPECT_EQ(setPos->name, "SP_SetPos");
    EXPECT_EQ(setPos->argumentCount, 3);
    EXPECT_EQ(setPos->params[2].name, "nY");
    EXPECT_EQ(image_.GetHllFunc(1, 1), nullptr);
    // 0xFFFFFFFF has the same bits as -1 and must be refused like any other number past the end.
    EXPECT_EQ(image_.GetHllFunc(0xFFFFFFFFu, 0), nullptr);
    int32_t number = -1;
    EXPECT_TRUE(image_.FindHllFuncNumber(0, "Update", number));
    EXPECT_EQ(number, 1);
    EXPECT_FALSE(image_.FindHllFuncNumber(1, "SP_SetPos", number));
    EXPECT_FALSE(image_.FindHllFuncNumber(2, "Update", number));
}

TEST_F(VmFileProgramImageLookups, SwitchCases) {
    const SSwitch* byNumber = image_.GetSwitch(0);
    const SSwitch* byText = image_.GetSwitch(1);
    ASSERT_NE(byNumber, nullptr);
    ASSERT_NE(byText, nullptr);
    EXPECT_EQ(image_.GetSwitch(2), nullptr);
    // The cases lead to labels in main: one at its start, two at 6, after the PUSH, and fallback
    // at 8, after the first RETURN.
    const int32_t main = image_.GetFunction(Number("main"))->address;
    int32_t address = -1;
    EXPECT_TRUE(CProgramImage::FindIntegerCase(*byNumber, 2, address));
    EXPECT_EQ(address, main + 6);
    // A value without a case still returns true when the table has a default, so true doesn't mean
    // that the value was listed.
    EXPECT_TRUE(CProgramImage::FindIntegerCase(*byNumber, 9, address));
    EXPECT_EQ(address, main + 8); // the default
    EXPECT_TRUE(CProgramImage::FindStringCase(*byText, "yes", address));
    EXPECT_EQ(address, main);
    // String cases are compared with regard to upper and lower case, so "YES" misses "yes" and
    // takes the default.
    EXPECT_TRUE(CProgramImage::FindStringCase(*byText, "YES", address));
    EXPECT_EQ(address, main + 8);
    // Each lookup answers only its own kind of table, default or not.
    EXPECT_FALSE(CProgramImage::FindIntegerCase(*byText, 0, address));
    EXPECT_FALSE(CProgramImage::FindStringCase(*byNumber, "yes", address));
}

// This list uses the same numbers as Functions(), and a name used twice again means the later
// function. Numbers below zero or past the end give null.
TEST_F(VmFileProgramImageLookups, FunctionList) {
    const CVMFuncList& list = image_.FuncList();
    EXPECT_EQ(list.GetNumof(), static_cast<int32_t>(image_.Functions().size()));
    EXPECT_STREQ(list.GetName(0), "Point@0");
    EXPECT_EQ(list.GetName(list.GetNumof()), nullptr);
    EXPECT_EQ(list.GetName(-1), nullptr);
    EXPECT_EQ(list.GetIndex("Compare2"), 3);
    EXPECT_EQ(list.GetIndex("missing"), -1);
}

// The test does without the fixture, whose SetUp would load the full program. Missing functions
// are -1 because 0 is a valid function number, here that of "only".
TEST(VmFileProgramImageDefaults, ProgramWithoutOptionalChunks) {
    LoadCompressionLibrary();
    TemporaryFolder folder("vmfile");
    CProgramImage image;
    AssembleFile(".function void only\n  RETURN\n.end\n", folder.Path("code.qvb"));
    ASSERT_TRUE(image.Load(folder.Path("code.qvb").c_str()));
    EXPECT_EQ(image.MainFunction(), -1);
    EXPECT_EQ(image.MessageFunction(), -1);
    EXPECT_EQ(image.OnJumpFunction(), -1);
    EXPECT_EQ(image.GameVersion(), 100);
    EXPECT_EQ(image.Key(), 0u);
    EXPECT_EQ(image.GlobalsOwner(), 1); // no structures: right after the functions
    EXPECT_EQ(image.GetOwner(1)->kind, SOwner::Globals);
}

// The target takes the type and structure number from the source and grows to its length, but an
// entry it already had keeps its name and dimensions. The first entry goes from type 12 to 10 and
// stays "x" with 3 dimensions, although the source has 0.
TEST(VmFileProgramImageDefaults, CopyVariableTypesKeepsNamesAndDimensions) {
    std::vector<SVariable> from = {{"a", 10, -1, 0}, {"b", 13, 2, 0}};
    std::vector<SVariable> to = {{"x", 12, -1, 3}};
    CProgramImage::CopyVariableTypes(from, to);
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to[0].name, "x");
    EXPECT_EQ(to[0].type, 10);
    EXPECT_EQ(to[0].dimensions, 3);
    EXPECT_EQ(to[1].type, 13);
    EXPECT_EQ(to[1].structNumber, 2);
}

} // namespace
