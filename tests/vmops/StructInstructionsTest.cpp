// Structure instructions: creation and release, assignment and copies with their reference
// counts, OBJSWAP, and the fused member and local shortcuts.
#include "VmOpsFixture.h"

#include "Instructions.h"

#include <gmock/gmock.h>

#include <utility>

namespace {

using testing::ElementsAre;
using VmOpsStruct = VmOpsTest;

// Globals: 0 dst and 1 src (Node), 2 leaf (Leaf), 3 destructed (counts Node destructors),
// 4 greeting, 5 target. Structure numbers: Leaf 1, Node 2.
const char* const kNodes = R"(
.struct Unrelated
.end
.struct Leaf
  .member int v
.end
.struct Node constructor=Node@0 destructor=Node@1
  .member int a
  .member ref_struct r struct=Leaf
  .member string s
.end
.global struct dst struct=Node
.global struct src struct=Node
.global struct leaf struct=Leaf
.global int destructed
.global string greeting = "やあ"
.global int target
.function void Node@0
  SH_MEM_ASSIGN_IMM 0, 5
  RETURN
.end
.function void Node@1
  PUSHGLOBALPAGE
  PUSH 3
  INC
  RETURN
.end
.function void Node@copies
  SH_STRUCT_SR_REF 1, Leaf
  SH_STRUCT_SR_REF 0, Leaf
  RETURN
.end
.function void Node@probe
  .local int refPage
  .local int refIndex
  PUSHLOCALPAGE
  PUSH 0
  PUSHGLOBALPAGE
  ASSIGN
  POP
  SH_LOCALASSIGN 1, 5
  SH_LOCREF_ASSIGN_MEM 0, 0
  SH_LOCALASSIGN 0, 999
  SH_LOCREF_ASSIGN_MEM 0, 0
  SH_STRUCTREF_GT_IMM 0, 6
  SH_STRUCTREF_GT_IMM 0, 7
  RETURN
.end
)";

// src.a := 7, src.r := leaf (counted), src.s := "やあ".
const char* const kFillSource = R"(
.local int textPage
.local int greetingPage
SH_GLOBALREF 1
PUSH 0
PUSH 7
ASSIGN
POP
SH_GLOBALREF 1
PUSH 1
SH_GLOBALREF 2
ASSIGN
POP
SH_GLOBALREF 2
SP_INC
PUSHLOCALPAGE
PUSH 0
SH_GLOBALREF 1
PAGE_REF 2
ASSIGN
POP
PUSHLOCALPAGE
PUSH 1
SH_GLOBALREF 4
ASSIGN
POP
SH_LOCALREF_SASSIGN_LOCALSREF 0, 1
)";

class VmOpsStructNodes : public VmOpsTest {
protected:
    // The program runs after kFillSource in the same main code, so it starts with src filled and
    // with locals 0 and 1 already declared and used. Each call loads the declarations again, so
    // counts and globals start over.
    void RunOnNodes(const std::string& program) { Run(kNodes, kFillSource + program); }
    // Reads a member cell of the structure a global refers to; for r and s that cell is itself a
    // page number.
    int32_t Member(int32_t global, int32_t member) { return Slot(Global(global), member); }
};

// PAGE_REF reads member a from the duplicate, and SWAP brings the page back to the top for DELETE.
// DELETE on -1 does nothing and reports no error.
TEST_F(VmOpsStructNodes, NewConstructsAndDeleteReleases) {
    RunOnNodes("PUSH 2\nNEW\nDUP\nPAGE_REF 0\nSWAP\nDELETE\nPUSH -1\nDELETE");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(5)); // the constructor ran before NEW pushed the page
    EXPECT_EQ(Global(3), 1);
}

TEST_F(VmOpsStructNodes, AssignmentCopiesMembersAndCountsReferences) {
    // The 5 is a guard below the three cells SR_ASSIGN takes: destination, source and the 0.
    RunOnNodes("PUSH 5\nSH_GLOBALREF 0\nSH_GLOBALREF 1\nPUSH 0\nSR_ASSIGN");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(5, Global(1))); // three cells in, the source out
    EXPECT_EQ(Member(0, 0), 7);
    EXPECT_EQ(Member(0, 1), Global(2));
    EXPECT_NE(Member(0, 2), Member(1, 2)); // the destination keeps its own string page
    EXPECT_EQ(Text(Member(0, 2)), "やあ");
    // kFillSource raises the leaf's count itself with SP_INC, because a plain ASSIGN into src.r
    // does not. SR_ASSIGN adds the third count for dst.r.
    EXPECT_EQ(RefCount(Global(2)), 3); // the global, src.r and dst.r

    // Assigning a structure without the reference drops dst's count of the leaf.
    RunOnNodes("SH_GLOBALREF 0\nSH_GLOBALREF 1\nPUSH 0\nSR_ASSIGN\nPOP\n"
               "SH_GLOBALREF 0\nPUSH 2\nNEW\nPUSH 0\nSR_ASSIGN\nSR_POP");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    // The values are those of a newly built Node: 5 from its constructor, and -1 in r for no
    // reference.
    EXPECT_EQ(Member(0, 0), 5);
    EXPECT_EQ(Member(0, 1), -1);
    EXPECT_EQ(RefCount(Global(2)), 2);
    // SR_ASSIGN leaves its source on the stack, so the temporary lives until SR_POP drops its last
    // count. The first assignment is followed by a plain POP instead, since its source src still
    // belongs to a global.
    EXPECT_EQ(Global(3), 1); // the temporary was destructed by SR_POP
}

TEST_F(VmOpsStructNodes, CopiesAreNewCountedStructures) {
    // SR_REF finds the structure through page and index, SR_REF2 takes its page directly, and both
    // push a copy. Setting src.a to 8 afterwards shows that the copies are independent.
    // SH_SR_ASSIGN then copies the changed src into dst and pushes nothing. Node@copies adds the
    // last two cells, for member r and then for member a.
    RunOnNodes("PUSHGLOBALPAGE\nPUSH 1\nSR_REF Node\nSH_GLOBALREF 1\nSR_REF2 Node\n"
               "SH_GLOBALREF 1\nPUSH 0\nPUSH 8\nASSIGN\nPOP\n"
               "SH_GLOBALREF 0\nPUSHGLOBALPAGE\nPUSH 1\nSH_SR_ASSIGN\n"
               "SH_GLOBALREF 1\nCALLMETHOD Node@copies");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    const std::vector<int32_t> stack = Stack();
    ASSERT_EQ(stack.size(), 4u);
    for (int32_t copy : {stack[0], stack[1]}) {
        EXPECT_NE(copy, Global(1));
        EXPECT_EQ(RefCount(copy), 1);
        EXPECT_EQ(Slot(copy, 0), 7); // copied before src.a became 8
        EXPECT_EQ(Slot(copy, 1), Global(2));
        EXPECT_EQ(Text(Slot(copy, 2)), "やあ");
    }
    EXPECT_EQ(Member(0, 0), 8); // SH_SR_ASSIGN
    EXPECT_EQ(RefCount(Global(2)), 5); // the global, src.r, two copies and dst.r
    EXPECT_EQ(RefCount(stack[2]), 1);   // a copy of the leaf
    EXPECT_NE(stack[2], Global(2));
    EXPECT_EQ(stack[3], -1); // member a holds no Leaf: no copy, no message
    // The two Node copies are still on the stack, so no destructor has run.
    EXPECT_EQ(Global(3), 0);
}

TEST_F(VmOpsStructNodes, AssignmentAndCopyErrors) {
    struct Case {
        const char* program;
        std::string error; // %L: the leaf's page
    };
    // SR_REF fails in three separate steps: the page is missing (999), the index is outside it
    // (99), or the structure found cannot be copied. Copying also fails when the types differ, as
    // with a Leaf where a Node is expected. SR_POP rejects -1, although DELETE accepts it. The
    // message for DELETE carries the name DeletePage.
    const Case cases[] = {
        {"PUSH -1\nPUSH -1\nPUSH 0\nSR_ASSIGN", "構造体代入先が存在しません"},
        {"SH_GLOBALREF 0\nPUSH -1\nPUSH 0\nSR_ASSIGN", "構造体代入元が存在しません"},
        {"SH_GLOBALREF 0\nSH_GLOBALREF 2\nPUSH 0\nSR_ASSIGN", "構造体のコピーに失敗しました：命令コード【 SR_ASSIGN 】"},
        {"PUSHLOCALPAGE\nPUSH 0\nSR_REF Node", "構造体のコピー生成に失敗：命令コード【 SR_REF 】"},
        {"PUSH 999\nPUSH 0\nSR_REF Node", "ページフレームの取得に失敗：命令コード【 SR_REF 】"},
        {"PUSHGLOBALPAGE\nPUSH 99\nSR_REF Node", "構造体ページ番号の取得に失敗：命令コード【 SR_REF 】"},
        {"PUSH -1\nSR_REF2 Node", "構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = -1, StructNumber = 2"},
        {"SH_GLOBALREF 2\nSR_REF2 Node",
         "構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = %L, StructNumber = 2"},
        {"PUSH 999\nPUSH 0\nSH_SR_ASSIGN", "ページフレームの取得に失敗：命令コード【 SH_SR_ASSIGN 】"},
        {"PUSH -1\nSR_POP", "存在しない構造体フレームを削除しようとしている：命令コード【 SR_POP 】"},
        {"PUSH 999\nDELETE", "【 DeletePage 】命令\nページ削除に失敗しました Page = 999"},
        {"PUSH 99\nNEW", "【 NEW 】命令\n構造体フレームの作成に失敗しました StructNum = 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Runs without kFillSource, so local 0 is the structure variable none, which nothing
        // assigns.
        Run(kNodes, ".local struct none struct=Node\n" + std::string(c.program));
        std::string expected = c.error;
        // The leaf's page is read after the run, when its number is known.
        if (size_t at = expected.find("%L"); at != std::string::npos) expected.replace(at, 2, Int(Global(2)));
        EXPECT_THAT(Errors(), ElementsAre(expected));
        EXPECT_THAT(Stack(), ElementsAre());
    }
}

TEST_F(VmOpsStructNodes, MemberShortcuts) {
    // Node@probe points its local reference at global 5 and stores member a there, then compares a
    // with 6 and 7. The first call has a = 7 and pushes 1, 0. The second has a = -1 and pushes 0,
    // 0; an unsigned comparison would give 1 for both.
    RunOnNodes("SH_GLOBALREF 1\nCALLMETHOD Node@probe\n"
               "SH_GLOBALREF 1\nPUSH 0\nPUSH -1\nASSIGN\nPOP\nSH_GLOBALREF 1\nCALLMETHOD Node@probe");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(1, 0, 0, 0)); // signed: -1 is not above 6
    EXPECT_EQ(Global(5), -1); // written through the reference; the one to page 999 wrote nothing
}

TEST_F(VmOpsStructNodes, LocalStructureSlotAssignment) {
    // Local 0 still holds the string page number kFillSource put there, so it is cleared and
    // pointed at src. The three operands of the shortcut are the local, the member and the value,
    // and the write lands in src itself.
    RunOnNodes("SH_LOCALASSIGN 0, 0\nPUSHLOCALPAGE\nPUSH 0\nSH_GLOBALREF 1\nASSIGN\nPOP\n"
               "SH_LOCALSTRUCT_ASSIGN_IMM 0, 0, 55");
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(Member(1, 0), 55);

    RunOnNodes("PUSHLOCALPAGE\nPUSH 0\nSH_GLOBALREF 1\nASSIGN\nPOP\nSH_LOCALSTRUCT_ASSIGN_IMM 0, 3, 55");
    // Member 3 lies just past a, r and s. The message names the structure's page, not the local
    // page that refers to it.
    EXPECT_THAT(Errors(), ElementsAre("【 SH_LOCALSTRUCT_ASSIGN_IMM 】命令\n変数代入エラー\nData(Page : " + Int(Global(1)) +
                                      ", Index : 3) = 55\nPageの最大インデックス = 3"));
    // For a page that does not exist, the last number of the message is -1.
    RunOnNodes("SH_LOCALASSIGN 0, 999\nSH_LOCALSTRUCT_ASSIGN_IMM 0, 0, 55");
    EXPECT_THAT(Errors(), ElementsAre("【 SH_LOCALSTRUCT_ASSIGN_IMM 】命令\n変数代入エラー\nData(Page : 999, Index : 0) = "
                                      "55\nPageの最大インデックス = -1"));
}

TEST_F(VmOpsStruct, RangeTestOfALocal) {
    std::string program = ".local int x\n";
    // The test is x < 0 or x >= 10, with the lower bound inside the range and the upper one
    // outside: -1 and 10 give 1, 0 and 9 give 0.
    for (int value : {-1, 0, 9, 10}) program += "SH_LOCALASSIGN 0, " + Int(value) + "\nSH_LOC_LT_IMM_OR_LOC_GE_IMM 0, 0, 10\n";
    Run(program);
    EXPECT_THAT(Stack(), ElementsAre(1, 0, 0, 1));
}

// Globals: 0 i, 1 j, 2 s, 3 t, 4 x, 5 y (arrays), 6 p, 7 q (Pair), 8 and 9 hold 999 and 998.
const char* const kSwapped = R"(
.struct Unrelated
.end
.struct Pair
  .member int v
.end
.global int i = 1
.global int j = 2
.global string s = "one"
.global string t = "two"
.global array_int x
.global array_int y
.global struct p struct=Pair
.global struct q struct=Pair
.global int noPage = 999
.global int otherNoPage = 998
)";

// Builds the five cells OBJSWAP takes: page and index of the first variable, the same for the
// second, then the type number.
std::string Swap(int a, int b, int type) {
    return "PUSHGLOBALPAGE\nPUSH " + Int(a) + "\nPUSHGLOBALPAGE\nPUSH " + Int(b) + "\nPUSH " + Int(type) + "\nOBJSWAP\n";
}

TEST_F(VmOpsStruct, SwapExchangesValuesTextsStructuresAndArrays) {
    // The type number selects how the cells are treated: 10 and 55 swap plain values, 12 texts, 13
    // structures and 14 arrays. Swapping s with itself must leave it intact, and swapping two
    // unallocated arrays is no error. The 3 stored in p.v must end up in q.
    Run(kSwapped, "SH_GLOBALREF 6\nPUSH 0\nPUSH 3\nASSIGN\nPOP\n" + Swap(0, 1, 10) + Swap(2, 3, 12) + Swap(2, 2, 12) +
                      Swap(4, 5, 14) + Swap(6, 7, 13) + Swap(0, 1, 55));
    EXPECT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(Global(0), 1); // swapped twice
    EXPECT_EQ(Global(1), 2);
    EXPECT_EQ(Text(Global(2)), "two");
    EXPECT_EQ(Text(Global(3)), "one");
    EXPECT_FALSE(Pages().GetPage(Global(4))->allocated);
    EXPECT_FALSE(Pages().GetPage(Global(5))->allocated);
    EXPECT_EQ(Slot(Global(6), 0), 0);
    EXPECT_EQ(Slot(Global(7), 0), 3);
    EXPECT_THAT(Stack(), ElementsAre());

    // An allocated array and an unallocated one exchange the allocated state too.
    const int32_t dims[] = {3};
    // The array is allocated from the test after the program has ended, and the instruction is
    // then called directly. Another Run would load the globals anew and lose the allocation.
    ASSERT_TRUE(Pages().AllocArray(Global(4), dims, false));
    // The same five cells in the same order as Swap(4, 5, 14) would push.
    for (int32_t cell : {vm_->GlobalPage(), 4, vm_->GlobalPage(), 5, 14}) vm_->Push(cell);
    EXPECT_TRUE(Op_OBJSWAP(*vm_));
    EXPECT_FALSE(Pages().GetPage(Global(4))->allocated);
    EXPECT_TRUE(Pages().GetPage(Global(5))->allocated);
    EXPECT_EQ(Pages().GetPage(Global(5))->GetArrayCount(), 3);
}

TEST_F(VmOpsStruct, SwapErrors) {
    // This run serves to learn the global page number, which the table needs before its cases run.
    // The cases load the same declarations and get the same number.
    Run(kSwapped, "");
    const int32_t globals = vm_->GlobalPage();
    struct Case {
        std::string program;
        std::string error;
    };
    // Plain values fail when a page or index does not exist. Texts and structures fail later, when
    // the pages named by the two cells are exchanged: globals 8 and 9 name missing pages, and a
    // string page cannot be swapped with a structure page.
    const Case cases[] = {
        {Swap(0, 1, 26), "【 OBJSWAP 】命令\n未対応の型です"},
        {"PUSH 999\nPUSH 0\nPUSHGLOBALPAGE\nPUSH 0\nPUSH 10\nOBJSWAP",
         "【 OBJSWAP 】命令\nデータ取得に失敗しました\nPage = 999, Index = 0"},
        {Swap(0, 99, 10), "【 OBJSWAP 】命令\nデータ取得に失敗しました\nPage = " + Int(globals) + ", Index = 99"},
        {Swap(8, 9, 12), "【 OBJSWAP 】命令\nメモリイメージのスワップに失敗しました\nPage = 999, 998"},
        {Swap(2, 6, 13), "【 OBJSWAP 】命令\nメモリイメージのスワップに失敗しました\nPage = %S, %P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Run(kSwapped, c.program);
        std::string expected = c.error;
        // The pages of s and p are read from the run just made and put in place of the
        // two-character markers.
        for (auto [marker, page] : {std::pair{"%S", Global(2)}, std::pair{"%P", Global(6)}})
            if (size_t at = expected.find(marker); at != std::string::npos) expected.replace(at, 2, Int(page));
        EXPECT_THAT(Errors(), ElementsAre(expected));
        EXPECT_THAT(Stack(), ElementsAre());
    }
}

} // namespace
