// What calls and returns leave behind that a program, a save or a debugger can see: the
// local page numbers, the counts of pages passed to calls, the order of constructors and
// destructors, the page count of the end-of-main text and the depth at which calls stop.
#include "VmTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// leaf pushes its local page; withText pushes its own and its string's, then calls leaf;
// rec(n) pushes its page at every level down to 0.
const char* const kPageFunctions = R"(
.function void leaf
  PUSHLOCALPAGE
  RETURN
.end
.function void withText
  .local string t
  PUSHLOCALPAGE
  SH_LOCALREF 0
  CALLFUNC leaf
  RETURN
.end
.function void rec
  .arg int n
  PUSHLOCALPAGE
  SH_IF_LOC_LT_IMM 0, 1, done
  SH_LOCALREF 0
  PUSH 1
  SUB
  CALLFUNC rec
done:
  RETURN
.end
.function int keep
  .local int v
  SH_LOCALASSIGN 0, 77
  PUSHLOCALPAGE
  DUP
  SP_INC
  RETURN
.end
.function void clobber
  .local int x
  SH_LOCALASSIGN 0, 55
  RETURN
.end
)";

// Page 0 holds the globals and page 1 main's locals; every later number is the one the
// free list gives: the number freed last comes back first.
TEST(VmCallState, LocalPagesTakeTheNumbersFreedLast) {
    VmFixture fixture;
    const char* code = R"(
  PUSHLOCALPAGE
  CALLFUNC leaf
  CALLFUNC leaf
  CALLFUNC withText
  CALLFUNC leaf
  PUSH 3
  CALLFUNC rec
  CALLFUNC leaf
  CALLFUNC withText
  PUSHLOCALPAGE
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code, kPageFunctions)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    // withText's string is released before its page, so the page number is reused first.
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 2, 2, 2, 3, 4, 2, 2, 3, 4, 5, 2, 2, 3, 4, 1));
    EXPECT_EQ(fixture.vm->Pages().CountPages(), 2);
}

// A local page that holds a count of its own outlives its call with its values (a later
// call's locals do not touch them); its number stays taken until the last count goes.
TEST(VmCallState, ALocalPageHeldAfterItsReturnKeepsItsSlotsAndNumber) {
    VmFixture fixture;
    const char* code = R"(
  PUSHLOCALPAGE
  PUSH 0
  CALLFUNC keep
  ASSIGN
  CALLFUNC clobber
  PUSH 0
  REF
  CALLFUNC leaf
  SH_LOCALREF 0
  SP_DEC
  CALLFUNC leaf
  SH_LOCALREF 0
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code, kPageFunctions)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(77, 3, 2, 2));
    EXPECT_EQ(fixture.vm->Pages().GetPage(2), nullptr);
}

// 200 frames of 100 slots each need more than one chunk of locals: every frame still
// finds its own values after the calls above it returned.
TEST(VmCallState, DeepFramesKeepTheirSlots) {
    VmFixture fixture;
    std::string declarations = ".function void wide\n  .arg int n\n";
    for (int i = 1; i < 100; ++i)
        declarations += "  .local int l" + std::to_string(i) + "\n";
    declarations += R"(  PUSHLOCALPAGE
  PUSH 99
  SH_LOCALREF 0
  ASSIGN
  POP
  SH_IF_LOC_LT_IMM 0, 1, bottom
  SH_LOCALREF 0
  PUSH 1
  SUB
  CALLFUNC wide
bottom:
  SH_LOCALREF 99
  RETURN
.end
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("PUSH 200\nCALLFUNC wide", declarations)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    std::vector<int32_t> expected;
    for (int32_t n = 0; n <= 200; ++n)
        expected.push_back(n);
    EXPECT_EQ(fixture.Stack(), expected);
    EXPECT_EQ(fixture.vm->Pages().CountPages(), 2);
}

const char* const kBox = R"(
.struct Box
  .member int v
  .member string s
.end
.function void Box@Touch
  SH_MEM_ASSIGN_IMM 0, 9
  RETURN
.end
.function void Box@Deeper
  THISCALLMETHOD_NOPARAM Box@Touch
  RETURN
.end
.function void byRef
  .arg ref_struct b struct=Box
  RETURN
.end
.function void byValue
  .arg string t
  RETURN
.end
)";

// A method call, a nested method call and a reference argument leave the object's count
// as it was; a string passed by value is the callee's and goes with its frame.
TEST(VmCallState, CallsLeaveTheCountsOfWhatTheyWereGiven) {
    VmFixture fixture;
    const char* code = R"(
  PUSH 0
  NEW
  DUP
  CALLMETHOD Box@Deeper
  DUP
  CALLFUNC byRef
  CALLSYS system.GetGameName
  CALLFUNC byValue
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram(code, kBox)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    ASSERT_THAT(fixture.Stack(), ElementsAre(2));
    const CMemoryFrame* box = fixture.vm->Pages().GetPage(2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->refCount, 1);
    EXPECT_EQ(box->Slots()[0], 9);
    EXPECT_EQ(fixture.vm->Pages().GetPage(box->Slots()[1])->refCount, 1);
    // Globals, main's locals, the box and its string: the game name's page is gone.
    EXPECT_EQ(fixture.vm->Pages().CountPages(), 4);
}

// Structures in local variables are destroyed by the return, the last variable first.
TEST(VmCallState, LocalStructuresAreDestroyedAtReturnLastFirst) {
    VmFixture fixture;
    const char* declarations = R"(
.struct A constructor=A@0 destructor=A@1
  .member int v
.end
.struct B constructor=B@0 destructor=B@1
  .member int v
.end
.function void A@0
  PUSH 1
  RETURN
.end
.function void A@1
  PUSH 3
  RETURN
.end
.function void B@0
  PUSH 2
  RETURN
.end
.function void B@1
  PUSH 4
  RETURN
.end
.function void pair
  .local struct a struct=A
  .local struct b struct=B
  SH_LOCALCREATE 0, 0
  SH_LOCALCREATE 1, 1
  RETURN
.end
)";
    EXPECT_TRUE(fixture.LoadAndRun(MainProgram("CALLFUNC pair\nPUSH 5", declarations)));
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_THAT(fixture.Stack(), ElementsAre(1, 2, 4, 3, 5));
    EXPECT_EQ(fixture.vm->Pages().CountPages(), 2);
}

// The four call stacks as saves and the debugger read them, taken inside a method called
// from a function called by main.
TEST(VmCallState, TheStackViewsListEveryRunningCall) {
    VmFixture fixture;
    const char* declarations = R"(
.struct S
  .member int v
.end
.function void S@m
  CMP
  RETURN
.end
.function void f
  PUSH 0
  NEW
  CALLMETHOD S@m
  RETURN
.end
)";
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram("CALLFUNC f", declarations)));
    const SCallStackViews views = fixture.vm->CallStackViews();
    ASSERT_EQ(views.localPages.Count(), 4);
    EXPECT_EQ(views.localPages[0], -1);
    EXPECT_EQ(views.localPages[1], 1);
    EXPECT_EQ(views.localPages[2], 2);
    EXPECT_EQ(views.localPages[3], 4);
    ASSERT_EQ(views.callKinds.Count(), 4);
    EXPECT_EQ(views.callKinds[0], CALL_KIND_GLOBALS);
    EXPECT_EQ(views.callKinds[1], CALL_KIND_ENTRY);
    EXPECT_EQ(views.callKinds[2], CALL_KIND_CALL);
    EXPECT_EQ(views.callKinds[3], CALL_KIND_METHOD);
    ASSERT_EQ(views.methodObjects.Count(), 1);
    EXPECT_EQ(views.methodObjects[0], 3);
    ASSERT_EQ(views.returns.Count(), 3);
    EXPECT_EQ(views.returns[0], -1);
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_TRUE(fixture.vm->CodeCheck().IsInstructionStart(views.returns[i])) << views.returns[i];
    EXPECT_LT(views.returns[2], views.returns[1]); // f comes before main in the code
}

struct SEndOfMainCase {
    const char* name;
    const char* declarations;
    const char* code;
    const char* message;
};

// main's own page is gone by then; the globals' pages stay after their teardown.
const SEndOfMainCase kEndOfMain[] = {
    {"GlobalsOnly", ".global int g\n", "PUSH 7\nPUSH 8", "VMスタック残り = 1\n実在ページ数 = 1"},
    {"GlobalPagesStay", ".global string s\n.struct P\n  .member string t\n.end\n.global struct p struct=P\n",
     "PUSH 7", "VMスタック残り = 0\n実在ページ数 = 4"},
    {"AHeldLocalPageIsCounted", kPageFunctions, "CALLFUNC keep\nCALLFUNC leaf",
     "VMスタック残り = 1\n実在ページ数 = 2"},
};

class VmEndOfMain : public testing::TestWithParam<SEndOfMainCase> {};

TEST_P(VmEndOfMain, ReportsTheDepthAndThePagesLeft) {
    VmFixture fixture;
    const std::string source = std::string(".main main\n") + GetParam().declarations +
                               "\n.function int main\n" + GetParam().code + "\n  RETURN\n.end\n";
    EXPECT_FALSE(fixture.LoadAndRun(source));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.Messages()[0],
                HasSubstr(std::string("main関数の処理が終わりました。\n") + GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Vm, VmEndOfMain, testing::ValuesIn(kEndOfMain),
                         [](const auto& info) { return std::string(info.param.name); });

struct SDepthCase {
    const char* name;
    const char* start;
};

// Each frame counts itself in a global before it goes one deeper.
const char* const kDivers = R"(
.global int depth
.struct S
  .member int v
.end
.function void dive
  PUSHGLOBALPAGE
  PUSH 0
  INC
  CALLFUNC dive
  RETURN
.end
.function void S@dive
  PUSHGLOBALPAGE
  PUSH 0
  INC
  THISCALLMETHOD_NOPARAM S@dive
  RETURN
.end
)";

const SDepthCase kDepths[] = {
    {"Functions", "CALLFUNC dive"},
    {"Methods", "PUSH 0\nNEW\nCALLMETHOD S@dive"},
};

class VmCallDepth : public testing::TestWithParam<SDepthCase> {};

// 256 frames in all: the globals' bottom, main and 254 more.
TEST_P(VmCallDepth, StopsAtTheSameDepthForEveryKindOfCall) {
    VmFixture fixture;
    EXPECT_FALSE(fixture.LoadAndRun(MainProgram(GetParam().start, kDivers)));
    ASSERT_EQ(fixture.errors.shown.size(), 1u);
    EXPECT_THAT(fixture.errors.Messages()[0], HasSubstr("呼び出しの深さが限界を超えました"));
    int32_t depth = 0;
    ASSERT_TRUE(fixture.vm->Pages().GetSlot(fixture.vm->GlobalPage(), 0, depth));
    EXPECT_EQ(depth, 254);
    EXPECT_EQ(fixture.vm->CallStackDepth(), 255);
}

INSTANTIATE_TEST_SUITE_P(Vm, VmCallDepth, testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
