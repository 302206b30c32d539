// Calls and returns: recursion, arguments, methods, constructors and destructors, the
// global constructor, the end of main and the call errors.
#include "VmTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The argument 20 is taken from the stack by the call, so fib's result is the one cell left.
TEST(VmCalls, RecursionComputesFib) {
    VmFixture fixture;
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 20\nCALLFUNC fib", kFibFunction)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(6765));
}

// The 7 lies beneath the three arguments and must still be there afterwards, which shows that the
// call takes no more cells than the callee declares. The callee pushes slots 2, 1 and 0, so 30,
// 20, 10 on the stack means a = 10, b = 20 and c = 30. All three pushed cells outlive the return,
// although the function is declared int.
TEST(VmCalls, ArgumentsFillTheFirstSlotsInPushOrder) {
    VmFixture fixture;
    const char* callee = R"(
.function int three
  .arg int a
  .arg int b
  .arg int c
  SH_LOCALREF 2
  SH_LOCALREF 1
  SH_LOCALREF 0
  RETURN
.end
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 7\nPUSH 10\nPUSH 20\nPUSH 30\nCALLFUNC three", callee)));
    EXPECT_THAT(fixture.Stack(), ElementsAre(7, 30, 20, 10));
}

TEST(VmCalls, CallThroughAFunctionValueIgnoresTheTopCell) {
    VmFixture fixture;
    // Function 0 is the null function value: "five" is function 1.
    const char* callee =
        ".function void unused\n  RETURN\n.end\n.function int five\n  PUSH 5\n  RETURN\n.end\n";
    // The 99 lies above the function number 1. Both cells are gone after the call, and the result
    // 5 is left alone.
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 1\nPUSH 99\nCALLFUNC2", callee)));
    EXPECT_THAT(fixture.Stack(), ElementsAre(5));
}

// Sum calls X on its own object and adds y and its argument k. The first structure has number 0,
// which is what PUSH 0 and NEW rely on.
const char* const kPoint = R"(
.struct Point
  .member int x
  .member int y
.end
.function void Point@Set
  SH_MEM_ASSIGN_IMM 0, 3
  SH_MEM_ASSIGN_IMM 1, 4
  RETURN
.end
.function int Point@X
  SH_STRUCTREF 0
  RETURN
.end
.function int Point@Sum
  .arg int k
  THISCALLMETHOD_NOPARAM Point@X
  SH_STRUCTREF 1
  ADD
  SH_LOCALREF 0
  ADD
  RETURN
.end
)";

// Set stores x = 3 and y = 4, so Sum with k = 5 gives 3 + 4 + 5 = 12. Each DUP supplies the
// reference that a method call uses up; SWAP then brings the last one above the result for DELETE.
// The closing -1 is what PUSHSTRUCTPAGE gives in main, where no method's object is current.
TEST(VmCalls, MethodsRunOnTheirObjectAndPopItOnReturn) {
    VmFixture fixture;
    const char* code = R"(
  PUSH 0
  NEW
  DUP
  CALLMETHOD Point@Set
  DUP
  PUSH 5
  CALLMETHOD Point@Sum
  SWAP
  DELETE
  PUSHSTRUCTPAGE
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code, kPoint)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(12, -1));
}

// Each constructor and destructor pushes its own digit, so the stack records the order in which
// they ran. PUSH 1 selects Outer, the second structure declared.
TEST(VmCalls, ConstructorsRunMembersFirstAndDestructorsOwnerFirst) {
    VmFixture fixture;
    const char* structures = R"(
.struct Inner constructor=Inner@0 destructor=Inner@1
  .member int v
.end
.struct Outer constructor=Outer@0 destructor=Outer@1
  .member struct inner struct=Inner
.end
.function void Inner@0
  PUSH 1
  RETURN
.end
.function void Inner@1
  PUSH 4
  RETURN
.end
.function void Outer@0
  PUSH 2
  RETURN
.end
.function void Outer@1
  PUSH 3
  RETURN
.end
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 1\nNEW\nDELETE", structures)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 2, 3, 4));
}

TEST(VmCalls, AFailingConstructorLeavesTheMachineHalted) {
    VmFixture fixture;
    const char* structures = R"(
.struct Broken constructor=Broken@0
  .member int v
.end
.function void Broken@0
  CMP
  RETURN
.end
)";
    // CMP stands in the constructor as an instruction that fails. The 77 would be on the stack if
    // main had gone on after NEW.
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram("PUSH 0\nNEW\nPUSH 77", structures)));
    EXPECT_THAT(fixture.errors.Messages(), testing::Contains(HasSubstr("謎命令が実行されました")));
    EXPECT_THAT(fixture.Stack(), testing::Not(testing::Contains(77)));
}

// Here the recursion runs through NEW instead of a call instruction, yet it must end with the same
// message as endless function recursion.
TEST(VmCalls, AConstructorThatConstructsItselfEndsAtTheCallDepthLimit) {
    VmFixture fixture;
    const char* structures = R"(
.struct Loop constructor=Loop@0
  .member int v
.end
.function void Loop@0
  PUSH 0
  NEW
  RETURN
.end
)";
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram("PUSH 0\nNEW", structures)));
    ASSERT_FALSE(fixture.errors.shown.empty());
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr("呼び出しの深さが限界を超えました"));
}

// The function named "0" is the global constructor. It writes global 1 and leaves global 0 alone,
// so 42 comes from the declaration and 5 from the constructor.
TEST(VmCalls, GlobalsGetTheirInitialValuesBeforeTheGlobalConstructorRuns) {
    VmFixture fixture;
    const char* declarations = R"(
.global int g_value = 42
.global int g_set
.function void "0"
  SH_GLOBAL_ASSIGN_IMM 1, 5
  RETURN
.end
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("SH_GLOBALREF 0\nSH_GLOBALREF 1", declarations)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(42, 5));
}

TEST(VmCalls, TheEndOfMainReportsTheStackAndHalts) {
    VmFixture fixture;
    const char* source =
        ".main main\n.global int g\n.function int main\n  PUSH 7\n  PUSH 8\n  RETURN\n.end\n";
    EXPECT_FALSE(fixture.LoadAndRun(source));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    // Two cells were pushed and one is reported as left, since main's return takes its int result.
    // The text stops before the page count, so that number is not checked here.
    EXPECT_THAT(fixture.errors.Messages()[0],
                HasSubstr("main関数の処理が終わりました。\nVMスタック残り = 1\n実在ページ数 = "));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message needs to be just a part of the first error shown.
struct SCallErrorCase {
    const char* name;
    const char* code;
    const char* message;
};

// In NullFunctionValue the 0 is the function number and the 1 above it is the ignored top cell. In
// ReturnBelowTheBottom the first RETURN already ends main, which gives the expected text.
const SCallErrorCase kCallErrors[] = {
    {"UnknownFunction", "CALLFUNC 99", "存在しない関数番号99：命令コード【 CALLFUNC 】"},
    {"NullFunctionValue", "PUSH 0\nPUSH 1\nCALLFUNC2",
     "ヌル関数が呼び出されました：命令コード【 CALLFUNC2 】"},
    {"MethodOnNoObject", "PUSH -1\nCALLMETHOD Point@Set",
     "【 CALLMETHOD 】命令\nNULLオブジェクトからメソッドが呼び出されました"},
    {"ThisCallWithoutObject", "THISCALLMETHOD_NOPARAM Point@X",
     "NULLオブジェクトからメソッドが呼び出されました"},
    {"TooFewArguments", "CALLFUNC fib", "【 CALLFUNC 】命令\nVMスタックが空です"},
    {"EndlessRecursion", "CALLFUNC loop", "呼び出しの深さが限界を超えました"},
    {"ReturnBelowTheBottom", "RETURN\nRETURN", "main関数の処理が終わりました"},
};

class VmCallError : public testing::TestWithParam<SCallErrorCase> {};

TEST_P(VmCallError, ShowsItsMessageAndHalts) {
    VmFixture fixture;
    // All cases share these declarations, so a case may name Point's methods, fib or loop, and 99
    // must stay beyond the last function number.
    const std::string declarations =
        std::string(kPoint) + kFibFunction + ".function void loop\n  CALLFUNC loop\n  RETURN\n.end\n";
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram(GetParam().code, declarations)));
    // An assertion, because the next line reads the first message.
    ASSERT_FALSE(fixture.errors.shown.empty());
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr(GetParam().message));
    EXPECT_EQ(fixture.vm->GetRunState(), RUN_STATE_QUIT);
}

INSTANTIATE_TEST_SUITE_P(Vm, VmCallError, testing::ValuesIn(kCallErrors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
