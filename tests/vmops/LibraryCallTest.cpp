// CALLHLL on assembled programs against a real test library: every parameter and result
// form, the objects handed over and what the library does with them, the errors of
// declaration, marshalling and binding, and the array and structure images.
#include "VmOpsFixture.h"

#include "AssembledCode.h"
#include "LibraryCall.h"
#include "Module.h"
#include "VMInterfaces.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using VmLibraryCall = VmOpsTest;

// Globals: 0 n, 1 f, 2 s, 3 ints, 4 outer, 5 texts, 6 floats, 7 b, 8 l, 9 g. Structures: Inner 0, Outer 1.
// Function numbers of the library are the order of the .hllfunc lines.
const char* const kDeclarations = R"(
.struct Inner
  .member int v
.end
.struct Outer
  .member int a
  .member struct inner struct=Inner
  .member string name
.end
.global int n
.global float f
.global string s = "abc"
.global array_int ints dims=1
.global struct outer struct=Outer
.global array_string texts dims=1
.global array_float floats dims=1
.global bool b
.global li l
.global function g
.library HllTest
  .hllfunc int Digits (int a, int b, int c)
  .hllfunc float Half (float x)
  .hllfunc bool Negate (bool b)
  .hllfunc int Same (int v)
  .hllfunc bool Same (int v)
  .hllfunc li Same (int v)
  .hllfunc int NoArguments ()
  .hllfunc void Nothing ()
  .hllfunc void StoreInt (ref_int target, int value)
  .hllfunc void StoreFloat (ref_float target, float value)
  .hllfunc int Mixed (int i, float f, bool b, li l, function g)
  .hllfunc int Length (ref_string s)
  .hllfunc void Rename (ref_string s)
  .hllfunc void Rename (string s)
  .hllfunc string Echo (ref_string s)
  .hllfunc string NullText ()
  .hllfunc string Describe (int v)
  .hllfunc void Keep (string s)
  .hllfunc int UseKept ()
  .hllfunc int Squares (ref_array_int a, int count)
  .hllfunc int SumInts (array_int a)
  .hllfunc int TouchStruct (ref_struct o)
  .hllfunc int TouchStruct (struct o)
  .hllfunc int HasHost (imainsystem host)
  .hllfunc float Same (int v)
  .hllfunc int Missing ()
  .hllfunc int Same (#60 v)
  .hllfunc struct Same (int v)
  .hllfunc void StoreInt (ref_bool target, int value)
  .hllfunc void StoreInt (ref_li target, int value)
  .hllfunc void StoreInt (ref_function target, int value)
.end
.library NotLoaded
  .hllfunc int Digits (int a, int b, int c)
.end
)";

// The page number held by global `index`.
std::string PushGlobal(int index) { return "  PUSHGLOBALPAGE\n  PUSH " + std::to_string(index) + "\n  REF\n"; }
// The two cells of a reference to global `index`.
std::string GlobalRef(int index) { return "  PUSHGLOBALPAGE\n  PUSH " + std::to_string(index) + "\n"; }
// A page passed by value: the call releases one count, so one is added first.
std::string ByValue(int index) { return PushGlobal(index) + "  DUP\n  SP_INC\n"; }
// Emits the call alone. The arguments must already be on the stack, pushed in the order of the
// declaration, and the number has to follow the .hllfunc lines: adding a line in the middle of the
// list shifts the later ones.
std::string Call(int function) { return "  CALLHLL HllTest, " + std::to_string(function) + "\n"; }

class LibraryCallTest : public VmLibraryCall {
  protected:
    // The module is loaded once for the whole suite, before any test runs, because CALLHLL looks
    // for exports in modules that are already loaded. The library NotLoaded is declared in the
    // code but never loaded here.
    static void SetUpTestSuite() { ASSERT_NE(platform::LoadModule(HLL_TEST_LIBRARY), nullptr); }
    // Every test body uses global and function numbers that hold for kDeclarations, so the two are
    // always assembled together.
    void RunCalls(const std::string& body) { Run(kDeclarations, body); }
};

TEST_F(LibraryCallTest, ScalarArgumentsArriveInDeclarationOrderAndResultsComeBackByDeclaredType) {
    // Digits builds a number from its arguments, so 1, 2, 3 must give 123; arguments handed over
    // in reverse would give 321.
    RunCalls("  PUSH 1\n  PUSH 2\n  PUSH 3\n" + Call(0) +                              // 123
             "  PUSH " + FloatBits(3.0f) + "\n" + Call(1) +                            // 1.5
             "  PUSH 0\n" + Call(2) +                                                  // true
             "  PUSH 4\n  PUSH " + FloatBits(0.5f) + "\n  PUSH 1\n  PUSH 3\n  PUSH 2\n" + Call(10) +
             Call(6) + Call(7));                                                       // 42, nothing
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    const auto stack = Stack();
    // Six calls leave five cells, since the void function Nothing pushes no result.
    ASSERT_EQ(stack.size(), 5u);
    EXPECT_EQ(stack[0], 123);
    EXPECT_EQ(AsFloat(stack[1]), 1.5f);
    EXPECT_EQ(stack[2], 1);
    // Each argument of Mixed has its own decimal place: 4 for the int, 5 for the float 0.5, 1000
    // for the bool, 30000 for the li value 3 and 200000 for the function number 2. The sum is
    // 231009, and an argument that is lost or swapped changes it.
    EXPECT_EQ(stack[3], 4 + 5 + 1000 + 30000 + 200000);
    EXPECT_EQ(stack[4], 42);
}

// One export is declared with three return types, so the differences come from the declared type
// alone. An int passes unchanged. A bool is taken from the low byte: 0x101 gives 1, but 0x100
// gives 0. A negative li becomes 0.
TEST_F(LibraryCallTest, ResultConversions) {
    struct Case {
        int function;
        int32_t native;
        int32_t pushed;
    } const cases[] = {
        {3, -5, -5}, {4, 0x101, 1}, {4, 0x100, 0}, {5, -5, 0}, {5, 0, 0}, {5, 7, 7},
    };
    std::string body;
    for (const Case& c : cases) body += "  PUSH " + Int(c.native) + "\n" + Call(c.function);
    RunCalls(body);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> expected;
    for (const Case& c : cases) expected.push_back(c.pushed);
    EXPECT_EQ(Stack(), expected);
}

TEST_F(LibraryCallTest, ReferencesToScalarsAreWrittenThrough) {
    // (global, function, value): int, bool, li and function references through one export.
    const int cases[][3] = {{0, 8, -9}, {7, 28, 1}, {8, 29, 12}, {9, 30, 3}};
    std::string body = GlobalRef(1) + "  PUSH " + FloatBits(2.25f) + "\n" + Call(9);
    // A reference takes two cells, page and slot index, and the value follows as a third. The
    // third column of the table is both the value stored and the value expected in the global.
    for (const auto& c : cases) body += GlobalRef(c[0]) + "  PUSH " + Int(c[2]) + "\n" + Call(c[1]);
    RunCalls(body);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(AsFloat(Global(1)), 2.25f);
    for (const auto& c : cases) EXPECT_EQ(Global(c[0]), c[2]) << "global " << c[0];
    // The functions are void, so an empty stack shows that both cells of each reference and the
    // value were consumed.
    EXPECT_TRUE(Stack().empty());
}

TEST_F(LibraryCallTest, StringsByReferenceChangeTheVariableAndStringResultsAreNewTemporaries) {
    // Length runs before and after Rename, which gives 3 for "abc" and 7 for "renamed". The page
    // is pushed without an added count, because a ref_string argument does not release one.
    RunCalls(PushGlobal(2) + Call(11) + PushGlobal(2) + Call(12) + PushGlobal(2) + Call(11) + PushGlobal(2) + Call(14) + Call(15) +
             "  PUSH 5\n" + Call(16));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(Text(Global(2)), "renamed");
    const auto stack = Stack();
    ASSERT_EQ(stack.size(), 5u);
    EXPECT_EQ(stack[0], 3);
    EXPECT_EQ(stack[1], 7);
    EXPECT_EQ(Text(stack[2]), "renamed");
    // Echo is given the global's string but its result lies in a page of its own, so later changes
    // to one do not reach the other.
    EXPECT_NE(stack[2], Global(2));
    EXPECT_EQ(Text(stack[3]), "");
    EXPECT_EQ(Text(stack[4]), "value=5");
    // Cells 2 to 4 are the results of Echo, NullText and Describe. The empty text from NullText
    // gets a real page as well, not a missing one.
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(Pages().GetPage(stack[i])->temporary);
}

TEST_F(LibraryCallTest, SetOnATemporaryStringIsRefusedAndThePageIsReleasedAfterTheCall) {
    // Describe leaves a temporary page with count 1. The first DUP keeps a cell for the checks;
    // the second is used up by SP_INC, which raises the count to 2. Rename takes its argument by
    // value and releases one, so one cell and one count remain.
    RunCalls("  PUSH 1\n" + Call(16) + "  DUP\n  DUP\n  SP_INC\n" + Call(13));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    ASSERT_EQ(Stack().size(), 1u);
    const int32_t page = Stack()[0];
    EXPECT_EQ(Text(page), "value=1");
    EXPECT_EQ(RefCount(page), 1);
    // The refusal is shown as a message box and the program still runs to its end. The text
    // checked above is unchanged.
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("ＨＬＬからIString::Set()が呼ばれましたが、stringの実体は一時オブジェクトです")));
}

TEST_F(LibraryCallTest, AKeptArgumentObjectRefusesOnceItsPageWasFreedAndReused) {
    // The kept string's page is released after Keep; Describe's result takes its number.
    RunCalls("  PUSH 1\n" + Call(16) + Call(17) + "  PUSH 22\n" + Call(16) + Call(18));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    const auto stack = Stack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(Text(stack[0]), "value=22");
    // UseKept answers -1 although the page number is in use again. The kept object must notice
    // that the page behind the number is a different one; otherwise it would work on "value=22",
    // which belongs to the caller.
    EXPECT_EQ(stack[1], -1);
}

TEST_F(LibraryCallTest, ArraysAreAllocatedAndFilledThroughTheInterfaceAndByValuePagesKeepTheirCount) {
    // Squares gets the still unallocated array by reference and the size 4, then fills it with 0,
    // 1, 4 and 9. SumInts gets the same page by value, so ByValue adds the count which that call
    // releases.
    RunCalls(PushGlobal(3) + "  PUSH 4\n" + Call(19) + ByValue(3) + Call(20));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(4, 0 + 1 + 4 + 9));
    const int32_t array = Global(3);
    // Back to 1: the count added for the by-value call is gone and the global still owns its
    // array.
    EXPECT_EQ(RefCount(array), 1);
    EXPECT_EQ(Slot(array, 3), 9);
}

TEST_F(LibraryCallTest, StructuresAndTheirNestedMembersAreWrittenThrough) {
    // The structure goes to the same export first by reference and then by value, with the extra
    // count in the second case. HasHost still takes a cell from the stack for its interface
    // parameter, so a 0 is pushed for it.
    RunCalls(PushGlobal(4) + Call(21) + ByValue(4) + Call(22) + "  PUSH 0\n" + Call(23));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(31, 31, 0)); // no host in this machine
    const int32_t outer = Global(4);
    EXPECT_EQ(RefCount(outer), 1);
    EXPECT_EQ(Slot(outer, 0), 77);
    // A nested structure is a page of its own: slot 1 of outer holds the page number of inner, and
    // slot 0 of that page is v.
    EXPECT_EQ(Slot(Slot(outer, 1), 0), 88);
    EXPECT_EQ(Text(Slot(outer, 2)), "touched");
}

TEST_F(LibraryCallTest, OneExportNamedByManyRecordsIsLookedUpOnce) {
    RunCalls("  PUSH 1\n" + Call(3) + "  PUSH 1\n" + Call(4) + "  PUSH 1\n" + Call(5));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    const SHllLibrary* library = vm_->Image().GetHllLibrary(0);
    // The three calls use records 3, 4 and 5, which all name the export Same. One cache entry
    // means that the later records reused the address found for the first.
    EXPECT_EQ(library->addressCache.size(), 1u);
    EXPECT_NE(library->functions[3].boundAddress, nullptr);
    EXPECT_EQ(library->functions[3].boundAddress, library->functions[5].boundAddress);
}

TEST_F(LibraryCallTest, FailuresReportTheirMessageAndHalt) {
    // The cases fail at different stages: finding the function record, turning cells into
    // arguments, judging the return type, and binding the export. In the argument cases the
    // instruction name in the message tells the kinds apart, such as CALLHLL_STRING and
    // CALLHLL_ARRAY.
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    } const cases[] = {
        {"library not loaded", "  PUSH 1\n  PUSH 2\n  PUSH 3\n  CALLHLL NotLoaded, 0\n",
         "HLLファイル【 NotLoaded(番号 : 1) 】のHLL関数【 Digits 】のハンドル取得に失敗しました\n"
         "対応するDLLがロードされていないか、関数がエクスポートされていない可能性があります"},
        {"export missing", Call(25), "HLLファイル【 HllTest(番号 : 0) 】のHLL関数【 Missing 】のハンドル取得に失敗しました"},
        {"parameter type 60", "  PUSH 1\n" + Call(26), "対応してない形式のＨＬＬ引数 60：命令コード【 CALLHLL 】"},
        {"return type 13", "  PUSH 1\n" + Call(27), "Hll関数戻り値の判定に失敗13：命令コード【 CALLHLL 】"},
        {"no such function", "  CALLHLL 0, 99\n", "HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"},
        {"no such library", "  CALLHLL 7, 0\n", "HLL関数情報の取得に失敗：命令コード【 CALLHLL 】"},
        {"reference slot", "  PUSHGLOBALPAGE\n  PUSH 99\n  PUSH 1\n" + Call(8),
         "Int参照変数が見つからない：命令コード【 CALLHLL 】"},
        {"string page", "  PUSH 999\n" + Call(11), "ページが見つからない：命令コード【 CALLHLL_STRING 】"},
        {"array page", "  PUSH 999\n  PUSH 1\n" + Call(19), "配列フレームの取得に失敗：命令コード【 CALLHLL_ARRAY 】"},
        {"structure page", "  PUSH 999\n" + Call(21), "構造体フレームの取得に失敗：命令コード【 CALLHLL_STRUCT 】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCalls(c.body);
        // Exactly one error is expected per case, so a failure must stop the call before a later
        // stage can report another.
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(c.message)));
        EXPECT_NE(vm_->GetRunState(), RUN_STATE_RUNNING);
        EXPECT_FALSE(vm_->ExecutionActive());
    }
}

TEST_F(LibraryCallTest, ALibraryLoadedAfterAFailedBindIsFoundByTheNextCall) {
    // This call matters just for loading the code, so that the image with both library records
    // exists.
    RunCalls(Call(7));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    SHllLibrary* library = vm_->Image().GetHllLibrary(1);
    // A copy of the record is used for both attempts, so the table in the image keeps its own
    // entry as it was.
    SHllFunc missing = library->functions[0];
    void* address = nullptr;
    EXPECT_FALSE(hll::GetProcAddress(*library, missing, address));
    // Giving the record the name of the loaded module has the effect of the module turning up
    // later. The second lookup must succeed with the same record, which shows that the first
    // failure was not remembered as final.
    library->name = "HllTest";
    EXPECT_TRUE(hll::GetProcAddress(*library, missing, address));
    EXPECT_NE(address, nullptr);
}

TEST_F(LibraryCallTest, ADeclarationOfMoreThan64ParametersIsRefusedWhenTheCodeLoads) {
    std::string params;
    // 65 parameters, p0 to p64, are one more than the limit. The comma goes in front of each one
    // but the first.
    for (int i = 0; i < 65; ++i) params += std::string(i ? ", " : "") + "int p" + std::to_string(i);
    const std::string source = ".main main\n.library HllTest\n  .hllfunc int Digits (" + params +
                               ")\n.end\n.function void main\n  RETURN\n.end\n";
    // A fatal assertion inside a helper just returns from that helper. The macro stops this test
    // too, which would otherwise go on without the file.
    ASSERT_NO_FATAL_FAILURE(AssembleFile(source, Folder() + "/wide.qvb"));
    CPomelVM vm;
    // A fresh machine is used because the refusal comes from LoadCode itself, before anything
    // runs. The message names the function and the number of its parameters.
    EXPECT_FALSE(vm.LoadCode((Folder() + "/wide.qvb").c_str()));
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("HLL関数【 Digits 】の引数が【 65 】個あります")));
}

TEST_F(LibraryCallTest, TheGlobalsInterfaceAnswersStringsStructuresAndArrays) {
    // Squares gives the array two elements, and its result is popped since this test looks at the
    // globals alone.
    RunCalls(PushGlobal(3) + "  PUSH 2\n" + Call(19) + "  POP\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    auto* globals = static_cast<IVMGlobal*>(vm_->GetInterface(&IID_IVMGlobal));
    ASSERT_NE(globals, nullptr);
    // GetValue returns an untyped pointer, so each cast has to agree with the declared type of
    // that global: 2 is a string, 3 an array and 4 a structure.
    EXPECT_STREQ(static_cast<IString*>(globals->GetValue(2))->Get(), "abc");
    EXPECT_EQ(static_cast<IVMArray2*>(globals->GetValue(3))->GetNumof(), 2);
    EXPECT_STREQ(static_cast<IVMStruct3*>(globals->GetValue(4))->GetName(), "Outer");
}

} // namespace
