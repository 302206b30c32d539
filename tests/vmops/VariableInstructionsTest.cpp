// Stack shuffles and the variable instructions: reads, writes and references through page
// numbers, the frame shortcuts, SH_LOCALCREATE and SH_LOCALDELETE.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using VmOpsVariables = VmOpsTest;

// Every Run starts a new machine, so the loop's cases can't see each other's cells. The expected
// stacks are bottom first: with 1 2 3 pushed, DUP_X2 puts a copy of the top under the two cells
// below it (3 1 2 3), while DUP2_X1 puts copies of the top two under the third (2 3 1 2 3). DUP_U2
// copies the second cell to the top.
TEST_F(VmOpsVariables, StackShufflesCopyCellsBelowTheTop) {
    struct Case {
        const char* program;
        std::vector<int32_t> stack;
    };
    const Case cases[] = {
        {"PUSH 1\nPUSH 2\nPUSH 3\nDUP_X2", {3, 1, 2, 3}},
        {"PUSH 1\nPUSH 2\nPUSH 3\nDUP2_X1", {2, 3, 1, 2, 3}},
        {"PUSH 1\nPUSH 2\nDUP_U2", {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Run(c.program);
        EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
        EXPECT_THAT(Stack(), ElementsAreArray(c.stack));
    }
    Run("PUSH 1\nPUSH 2\nDUP_X2");
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Stack(), ElementsAre(1, 2)); // nothing taken when the cells are missing
}

// Local a is slot 0 and b is slot 1 of the local page. ASSIGN leaves the value it wrote, giving
// the first 42; REF reads b for the second. SH_LOCALASSIGN leaves nothing. REFREF pushes the slot
// and the one after it (7, 42), PAGE_REF 1 pushes b, and SH_LOCALREFREF 0 pushes both slots again.
TEST_F(VmOpsVariables, ReadsAndWritesGoThroughPageAndIndex) {
    Run(".local int a\n.local int b\n"
        "PUSHLOCALPAGE\nPUSH 1\nPUSH 42\nASSIGN\n"
        "PUSHLOCALPAGE\nPUSH 1\nREF\n"
        "SH_LOCALASSIGN 0, 7\nPUSHLOCALPAGE\nPUSH 0\nREFREF\n"
        "PUSHLOCALPAGE\nPAGE_REF 1\n"
        "SH_LOCALREFREF 0");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(42, 42, 7, 42, 42, 7, 42));
}

// A reference takes two neighbouring slots, page then index. R_ASSIGN pops the source pair 77, 3,
// writes it to slots 1 and 2 and leaves the destination pair, so the stack starts with the local
// page and 1, followed by the two slots read back.
TEST_F(VmOpsVariables, ReferenceAssignmentLeavesTheDestinationOnTheStack) {
    Run(".local int a\n.local int b\n.local int c\n"
        "PUSHLOCALPAGE\nPUSH 1\nPUSH 77\nPUSH 3\nR_ASSIGN\n"
        "SH_LOCALREF 1\nSH_LOCALREF 2\n"
        "PUSH -1\nPUSH 5\nPUSH 78\nPUSH 4\nR_ASSIGN"); // page -1: nothing is written
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    const int32_t local = vm_->LocalPage();
    EXPECT_THAT(Stack(), ElementsAre(local, 1, 77, 3, -1, 5));
    EXPECT_EQ(RefCount(77), 0); // no page counted

    // With only two locals, slot 2 for the index half doesn't exist. All four cells are gone
    // afterwards, so a failed R_ASSIGN doesn't leave its destination pair.
    Run(".local int a\n.local int b\nPUSHLOCALPAGE\nPUSH 1\nPUSH 77\nPUSH 3\nR_ASSIGN");
    const int32_t page = vm_->LocalPage();
    EXPECT_THAT(Errors(), ElementsAre("【 R_ASSIGN 】命令\n変数範囲外エラー Page=" + Int(page) + ",Index=1,2"));
    EXPECT_EQ(Slot(page, 1), 77); // the first slot is written when only the second is out of range
    EXPECT_THAT(Stack(), ElementsAre());
}

// R_NOTE is not the plain opposite of R_EQUALE: for two references with page -1 but indexes 3 and
// 7, both answer 0. Code that needs "not equal" can't simply negate one to get the other.
TEST_F(VmOpsVariables, ReferenceComparisons) {
    struct Case {
        int32_t p1, i1, p2, i2;
        int32_t equal, different;
    };
    const Case cases[] = {{3, 1, 3, 1, 1, 0}, {3, 1, 3, 2, 0, 1}, {3, 1, 4, 1, 0, 1},
                          {-1, 3, -1, 7, 0, 0}, {-1, 3, -1, 3, 1, 0}, {-1, 3, 2, 3, 0, 1}};
    for (const Case& c : cases) {
        const std::string pushes =
            "PUSH " + Int(c.p1) + "\nPUSH " + Int(c.i1) + "\nPUSH " + Int(c.p2) + "\nPUSH " + Int(c.i2) + "\n";
        SCOPED_TRACE(pushes);
        // The four cells are pushed again for R_NOTE because R_EQUALE consumes them, leaving only
        // its result.
        Run(pushes + "R_EQUALE\n" + pushes + "R_NOTE");
        EXPECT_THAT(Stack(), ElementsAre(c.equal, c.different));
    }
}

// The page under test has two slots, a number and an array that is never allocated, so the array
// has 0 elements and even index 0 fails. REF and ASSIGN word their errors differently for arrays
// and other pages. REFREF needs both slots: index 1 fails because of slot 2, and index -1 fails
// although slot 0 exists.
TEST_F(VmOpsVariables, OutOfRangeReadsAndWritesAreFatal) {
    struct Case {
        const char* program;
        const char* error; // %L: the local page, %A: the array page
    };
    const Case cases[] = {
        {"PUSHLOCALPAGE\nPUSH -1\nREF", "【 REF 】命令\n範囲外アクセスエラー\n(Page = %L, Index = -1)\n要素数 = 2"},
        {"PUSH 999\nPUSH 0\nREF", "【 REF 】命令\n範囲外アクセスエラー\n(Page = 999, Index = 0)\n要素数 = -1"},
        {"SH_LOCALREF 1\nPUSH 0\nREF", "【 REF 】命令\n配列への範囲外アクセスエラー\n(Page : %A, Index : 0)\n要素数 = 0"},
        {"SH_LOCALREF 1\nPUSH 0\nPUSH 9\nASSIGN",
         "【 ASSIGN 】命令\n配列への範囲外代入エラー\nData(Page : %A, Index : 0) = 9\n要素数 = 0"},
        {"PUSHLOCALPAGE\nPUSH 5\nPUSH 9\nASSIGN",
         "【 ASSIGN 】命令\n変数代入エラー\nData(Page : %L, Index : 5) = 9\nPageの最大インデックス = 2"},
        {"PUSHLOCALPAGE\nPUSH 1\nREFREF", "【 REFREF 】命令\n取得範囲外エラー Page=%L,Index=1,2\n"},
        {"PUSHLOCALPAGE\nPUSH -1\nREFREF", "【 REFREF 】命令\n取得範囲外エラー Page=%L,Index=-1,0\n"},
        {"PUSHLOCALPAGE\nPAGE_REF 2", "【 PAGE_REF 】命令\n範囲外アクセスエラー\n(Page = %L, Index = 2)\n要素数 = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Run(".local int a\n.local array_int items\n" + std::string(c.program));
        std::string expected = c.error;
        // Page numbers are known only after the run, so the markers are filled in here. This also
        // relies on the local page still being readable after a fatal error.
        for (auto [marker, page] : {std::pair{"%L", vm_->LocalPage()}, std::pair{"%A", Slot(vm_->LocalPage(), 1)}})
            if (size_t at = expected.find(marker); at != std::string::npos) expected.replace(at, 2, Int(page));
        EXPECT_THAT(Errors(), ElementsAre(expected));
        EXPECT_THAT(Stack(), ElementsAre()); // the cells stay popped
    }
    // Slot 0 exists but slot 1 doesn't; the readable half isn't pushed on its own.
    Run(".local int a\nSH_LOCALREFREF 0");
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Stack(), ElementsAre());
}

// Inner's slot 2 holds a Leaf; Outer's slot 1 an Inner. The methods run on the global Outer.
const char* const kNested = R"(
.struct Unrelated
  .member int u
.end
.struct Leaf
  .member int v
.end
.struct Inner
  .member int a
  .member int b
  .member struct leaf struct=Leaf
.end
.struct Outer
  .member int x
  .member struct inner struct=Inner
.end
.global struct outer struct=Outer
.global int target
.function void Outer@read
  SH_STRUCTREF2 1, 1
  SH_STRUCTREF3 1, 2, 0
  PUSHSTRUCTPAGE
  SH_REF_STRUCTREF2 1, 0
  RETURN
.end
.function void Outer@copy
  .local int refPage
  .local int refIndex
  PUSHLOCALPAGE
  PUSH 0
  PUSHGLOBALPAGE
  ASSIGN
  POP
  SH_LOCALASSIGN 1, 1
  SH_REF_LOCAL_ASSIGN_STRUCTREF2 1, 0, 1
  SH_LOCALASSIGN 0, 999
  SH_REF_LOCAL_ASSIGN_STRUCTREF2 1, 0, 0
  RETURN
.end
)";

// The body stores 10, 20 and 30 in Inner's a and b and in Leaf's v. In read, operands 1, 1 go from
// Outer's slot 1 to Inner's slot 1 (20), 1, 2, 0 go one page deeper (30), and SH_REF_STRUCTREF2
// starts from the page on the stack (10). In copy, the middle operand is the first of the two
// locals holding the reference.
TEST_F(VmOpsVariables, MemberShortcutsFollowPageNumbers) {
    // PAGE_REF swaps the page number on the stack for the slot's value, so chaining it walks
    // inwards. Each ASSIGN needs its POP, or the written values would sit below the three results
    // of read.
    Run(kNested, "SH_GLOBALREF 0\nPAGE_REF 1\nPUSH 0\nPUSH 10\nASSIGN\nPOP\n"
                 "SH_GLOBALREF 0\nPAGE_REF 1\nPUSH 1\nPUSH 20\nASSIGN\nPOP\n"
                 "SH_GLOBALREF 0\nPAGE_REF 1\nPAGE_REF 2\nPUSH 0\nPUSH 30\nASSIGN\nPOP\n"
                 "SH_GLOBALREF 0\nCALLMETHOD Outer@read\n"
                 "SH_GLOBALREF 0\nCALLMETHOD Outer@copy");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(20, 30, 10));
    EXPECT_EQ(Global(1), 20); // written through the reference; the one to page 999 wrote nothing
}

// Inner has slots 0 to 2, so 3 is the first one beyond it. The error names the page where the walk
// failed, Inner's, and not the Outer the method runs on.
TEST_F(VmOpsVariables, MemberShortcutsRefuseSlotsBeyondThePage) {
    Run(std::string(kNested) + ".function void Outer@bad\n  SH_STRUCTREF2 1, 3\n  RETURN\n.end\n",
        "SH_GLOBALREF 0\nCALLMETHOD Outer@bad");
    const int32_t inner = Slot(Slot(vm_->GlobalPage(), 0), 1);
    EXPECT_THAT(Errors(), ElementsAre("【 SH_STRUCTREF2 】命令\n範囲外アクセスエラー\n(Page = " + Int(inner) +
                                      ", Index = 3)\n要素数 = 3"));
}

// Local 1 is declared as a number but holds the global string's page number, which is all the
// instruction needs to find its source.
TEST_F(VmOpsVariables, LocalStringCopyTakesTheTextIntoTheOwnPage) {
    Run(".global string source = \"テキスト\"",
        ".local string destination\n.local int sourcePage\n"
        "PUSHLOCALPAGE\nPUSH 1\nSH_GLOBALREF 0\nASSIGN\nPOP\n"
        "SH_LOCALREF_SASSIGN_LOCALSREF 0, 1\nSH_LOCALREF 0");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    ASSERT_EQ(Stack().size(), 1u);
    // Different page numbers prove that the text was copied; sharing the page would let a change
    // to one string show in the other.
    EXPECT_NE(Stack()[0], Global(0));
    EXPECT_EQ(Text(Stack()[0]), "テキスト");

    Run(".local string destination\n.local int notAString\nSH_LOCALASSIGN 1, 999\nSH_LOCALREF_SASSIGN_LOCALSREF 0, 1");
    EXPECT_THAT(Errors(), ElementsAre("【 SH_LOCALREF_SASSIGN_LOCALSREF 】命令\nページフレームの取得に失敗999"));
}

// Counters in globals 0 and 1 count constructor and destructor runs.
const char* const kCounted = R"(
.global int constructed
.global int destructed
.struct Thing constructor=Thing@0 destructor=Thing@1
  .member int v
.end
.function void Thing@0
  SH_MEM_ASSIGN_IMM 0, 5
  PUSHGLOBALPAGE
  PUSH 0
  INC
  RETURN
.end
.function void Thing@1
  PUSHGLOBALPAGE
  PUSH 1
  INC
  RETURN
.end
)";

// Declaring the local doesn't construct it: only SH_LOCALCREATE does, so the constructor count is
// 1. The three cells are the page number, the 5 stored by the constructor, and the -1 that
// SH_LOCALDELETE leaves in the slot. The second delete finds that -1, which keeps the destructor
// count at 1.
TEST_F(VmOpsVariables, LocalCreateConstructsAndLocalDeleteReleases) {
    Run(kCounted, ".local struct thing struct=Thing\n"
                  "SH_LOCALCREATE 0, Thing\nSH_LOCALREF 0\nSH_LOCALREF 0\nPAGE_REF 0\n"
                  "SH_LOCALDELETE 0\nSH_LOCALREF 0\n"
                  "SH_LOCALDELETE 0"); // a slot holding -1: nothing happens
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    const std::vector<int32_t> stack = Stack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[1], 5);
    EXPECT_EQ(stack[2], -1);
    // The first cell still holds the old page number, so the lookup shows that the page itself is
    // gone and not just the slot's link to it.
    EXPECT_EQ(Pages().GetPage(stack[0]), nullptr);
    EXPECT_EQ(Global(0), 1);
    EXPECT_EQ(Global(1), 1);
}

TEST_F(VmOpsVariables, LocalCreateAndDeleteErrors) {
    Run(kCounted, ".local struct thing struct=Thing\nSH_LOCALCREATE 0, #99");
    EXPECT_THAT(Errors(), ElementsAre("【 SH_LOCALCREATE 】命令\n構造体フレームの作成に失敗しました StructNum = 99"));
    Run(kCounted, ".local struct thing struct=Thing\nSH_LOCALDELETE 1");
    EXPECT_THAT(Errors(), ElementsAre("【 SH_LOCALDELETE 】命令\n範囲外アクセスエラー (Index = 1)"));
    Run(kCounted, ".local int notAPage\nSH_LOCALASSIGN 0, 999\nSH_LOCALDELETE 0\nSH_LOCALREF 0");
    EXPECT_THAT(Errors(), ElementsAre("【 DeletePage 】命令\nページ削除に失敗しました Page = 999"));
    // The slot is cleared even though its page couldn't be deleted, so the bad number isn't left
    // behind.
    EXPECT_EQ(Slot(vm_->LocalPage(), 0), -1);
}

} // namespace
