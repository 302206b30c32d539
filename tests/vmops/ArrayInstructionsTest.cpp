// Array instructions on assembled programs: allocation of one to four dimensions, sizes,
// resizing, copies, fills, duplicates, and the element edits with their errors.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using VmOpsArray = VmOpsTest;

// Globals 0 ints, 1 strings, 2 a second int array.
const char* const kArrays = R"(
.global array_int a dims=1
.global array_string s dims=1
.global array_int b dims=1
)";

// Writes the code that allocates a global array: the variable as page and index, the sizes from
// the first dimension on, their count, then A_ALLOC. Alloc(0, {3, 4}) pushes the global page, 0,
// 3, 4 and 2. This and the helpers below return text ending in a line break, so the tests can join
// fragments into one program, run it, and compare the values left on the stack with a list in
// program order.
std::string Alloc(int global, std::vector<int> sizes) {
    std::string code = "PUSHGLOBALPAGE\nPUSH " + Int(global) + "\n";
    for (int size : sizes) code += "PUSH " + Int(size) + "\n";
    return code + "PUSH " + Int(static_cast<int64_t>(sizes.size())) + "\nA_ALLOC\n";
}
// Leaves the size of one dimension on the stack. Dimensions count from 1.
std::string NumOf(int global, int dimension) {
    return "PUSHGLOBALPAGE\nPUSH " + Int(global) + "\nPUSH " + Int(dimension) + "\nA_NUMOF\n";
}
// Pushes the page and index pair that names the variable itself, as the instructions that change
// an array need it.
std::string Ref(int global) { return "PUSHGLOBALPAGE\nPUSH " + Int(global) + "\n"; }
std::string PushBack(int global, int value) { return Ref(global) + "PUSH " + Int(value) + "\nA_PUSHBACK\n"; }

// One variable is allocated again and again with different ranks, and the sizes show the latest
// allocation. For {2, 3, 4, 5}, dimension 1 gives 2 and dimension 4 gives 5. With one dimension
// the number asked for is ignored, so 9 and 3 both give 6. With two, asking for the third is an
// error, which is why the program must not finish.
TEST_F(VmOpsArray, AllocationOfOneToFourDimensionsAndTheirSizes) {
    Run(".global array_int m dims=4\n.global array_int z dims=2\n",
        Alloc(0, {3, 4}) + NumOf(0, 1) + NumOf(0, 2) + Alloc(0, {2, 3, 4, 5}) + NumOf(0, 1) + NumOf(0, 4) +
            Alloc(0, {0}) + NumOf(0, 1) + Alloc(1, {3, 0}) + NumOf(1, 1) + NumOf(1, 2) + Alloc(0, {6}) +
            NumOf(0, 9) + "A_NUMOF_GLOB_1 0\n" + NumOf(0, 3 /* rank 1: any dimension */) + Alloc(0, {3, 4}) +
            NumOf(0, 3));
    EXPECT_FALSE(Finished());
    EXPECT_THAT(Stack(), ElementsAre(3, 4, 2, 5, 0, 3, 0, 6, 6, 6));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("配列要素の取得に失敗しました")));
}

// Ranges are cut to the array, and the instruction pushes how many elements it really handled.
// Filling 5 from index 8 of 10 handles 2. Copying 5 from source index -2 drops the two positions
// before the start and shifts the target along with them, so a[0..2] goes to b[2..4] and 3 is
// pushed.
TEST_F(VmOpsArray, ResizeFreeCopyFillAndDuplicate) {
    Run(kArrays, Alloc(0, {5}) + Ref(0) + "PUSH 0\nPUSH 5\nPUSH 7\nA_FILL\n" + Ref(0) +
                     "PUSH 8\nPUSH 5\nPUSH 1\nA_FILL\n" + Alloc(2, {10}) + Ref(2) + "PUSH 8\nPUSH 5\nPUSH 9\nA_FILL\n" +
                     // a[0..4] = 7; b[8], b[9] = 9; b[2..4] := a[0..2]
                     Ref(2) + "PUSH 0\nSH_GLOBALREF 0\nPUSH -2\nPUSH 5\nA_COPY\n" + Ref(2) +
                     "PUSH 0\nSH_GLOBALREF 2\nPUSH 50\nPUSH 5\nA_COPY\n" +
                     // b[1..3] := b[0..2], from the last down
                     Ref(2) + "PUSH 1\nSH_GLOBALREF 2\nPUSH 0\nPUSH 3\nA_COPY\n" + Ref(1) +
                     "PUSH 3\nPUSH 1\nA_REALLOC\n" + Ref(1) + "PUSH 5\nPUSH 1\nA_REALLOC\n" + NumOf(1, 1) + Ref(0) +
                     "PUSH 0\nPUSH 1\nA_REALLOC\n" + NumOf(0, 1) + Ref(0) + "PUSH 0\nPUSH 1\nA_REALLOC\n" +
                     "SH_GLOBALREF 0\nA_REF\nSH_GLOBALREF 2\nA_REF\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    std::vector<int32_t> stack = Stack();
    // Fatal, because entries 8 and 9 are read by index below.
    ASSERT_EQ(stack.size(), 10u);
    // Fills of 5, 0 and 2 elements, copies of 3, 0 and 3, the grown string array, the freed one.
    EXPECT_THAT(std::vector<int32_t>(stack.begin(), stack.begin() + 8), ElementsAre(5, 0, 2, 3, 0, 3, 5, 0));
    // A duplicate of the freed array is still a page of its own, only with nothing allocated in
    // it.
    const CMemoryFrame* empty = Pages().GetPage(stack[8]);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->allocated);
    std::vector<int32_t> copied;
    for (int i = 0; i < 10; ++i) copied.push_back(Slot(stack[9], i));
    // Shows the direction of the overlapping copy. Before it b starts 0, 0, 7, 7, 7; copying
    // b[0..2] to b[1..3] from the last down gives 0, 0, 0, 7, 7. Going upwards, the 7 in b[2]
    // would be overwritten before it was read.
    EXPECT_THAT(copied, ElementsAre(0, 0, 0, 7, 7, 0, 0, 0, 9, 9));
    // Elements added by growing are real, empty strings, each reachable through its slot.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(Slot(Global(1), i)), "");
}

// An insert position outside the array is pulled to the nearest element, and the value goes in
// front of it: at 10 in [1, 2, 3] it lands before the 3, at -5 before the 1. An erase outside the
// array is refused instead and pushes 0.
TEST_F(VmOpsArray, PushPopEraseInsertReverse) {
    std::string code = PushBack(0, 1) + PushBack(0, 2) + PushBack(0, 3) +
                       // insert 10 at 10 and -5 at -5: [-5, 1, 2, 10, 3]
                       Ref(0) + "PUSH 10\nPUSH 10\nA_INSERT\n" + Ref(0) + "PUSH -5\nPUSH -5\nA_INSERT\n" +
                       // erase at 5 and at -1 refused, at 0 done: [1, 2, 10, 3]
                       Ref(0) + "PUSH 5\nA_ERASE\n" + Ref(0) + "PUSH -1\nA_ERASE\n" + Ref(0) + "PUSH 0\nA_ERASE\n" +
                       Ref(0) + "A_REVERSE\n" + Ref(0) + "A_POPBACK\n" +
                       // b: push, erase the only element, measure, push again
                       PushBack(2, 4) + Ref(2) + "PUSH 0\nA_ERASE\n" + Ref(2) + "A_EMPTY\n" + NumOf(2, 1) +
                       PushBack(2, 6) + Ref(2) + "A_EMPTY\n" + Ref(2) + "PUSH 0\nPUSH 8\nA_INSERT\n" + NumOf(2, 1);
    Run(kArrays, code);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    // The erases of a give 0, 0, 1. Then b gives 1 for its erase, 1 for empty and size 0; after a
    // push it is not empty, and after an insert its size is 2.
    EXPECT_THAT(Stack(), ElementsAre(0, 0, 1, 1, 1, 0, 0, 2));
    std::vector<int32_t> a;
    for (int i = 0; i < Pages().GetPage(Global(0))->SlotCount(); ++i) a.push_back(Slot(Global(0), i));
    // Reversing [1, 2, 10, 3] gives [3, 10, 2, 1], and the pop takes the 1.
    EXPECT_THAT(a, ElementsAre(3, 10, 2));
    EXPECT_EQ(Slot(Global(2), 0), 8);
    EXPECT_EQ(Slot(Global(2), 1), 6);
}

// The array goes from ["x", "y"] to ["f", "f"], then ["z", "f", "f"], and the erase and the pop
// leave ["z"]. The stack keeps the fill count 2 and the erase result 1.
TEST_F(VmOpsArray, StringElementsAreTakenOverAndReleased) {
    Run(kArrays, Ref(1) + "S_PUSH \"x\"\nA_PUSHBACK\n" + Ref(1) + "S_PUSH \"y\"\nA_PUSHBACK\n" + Ref(1) +
                     "PUSH 0\nPUSH 2\nS_PUSH \"f\"\nA_FILL\n" + Ref(1) + "PUSH 0\nS_PUSH \"z\"\nA_INSERT\n" + Ref(1) +
                     "PUSH 1\nA_ERASE\n" + Ref(1) + "A_POPBACK\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Stack(), ElementsAre(2, 1));
    const CMemoryFrame* strings = Pages().GetPage(Global(1));
    ASSERT_EQ(strings->SlotCount(), 1);
    // The slot of a string element holds the number of the string's page, not its text.
    const int32_t element = Slot(Global(1), 0);
    EXPECT_EQ(Text(element), "z");
    // The pushed string is a temporary; once it is an element it must no longer be marked so, and
    // the array must hold the only reference.
    EXPECT_FALSE(Pages().GetPage(element)->temporary);
    EXPECT_EQ(RefCount(element), 1);
}

// Pushes the same local twice, first by the fused instruction and then by the plain A_PUSHBACK,
// which have to give the same result.
TEST_F(VmOpsArray, StructurePushBacksConstructOnceThenCopy) {
    // Global 0 counts constructions; the array's elements are constructed once each and
    // then take the pushed structure's member.
    Run(R"(
.struct Item constructor=Item@0
  .member int v
.end
.global int constructed
.global array_struct items struct=Item dims=1
.function void Item@0
  PUSHGLOBALPAGE
  PUSH 0
  INC
  RETURN
.end
)",
        R"(.local struct item struct=Item
SH_LOCALCREATE 0, Item
SH_LOCALREF 0
PUSH 0
PUSH 42
ASSIGN
POP
SH_GLOBAL_A_PUSHBACK_LOCAL_STRUCT 1, 0
PUSHGLOBALPAGE
PUSH 1
SH_LOCALREF 0
DUP
SP_INC
A_PUSHBACK
)");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_EQ(Global(0), 3); // the local, then one per element
    const CMemoryFrame* items = Pages().GetPage(Global(1));
    ASSERT_EQ(items->SlotCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const int32_t element = Slot(Global(1), i);
        EXPECT_EQ(Slot(element, 0), 42);
        // Only the array refers to the element, so it is a copy and does not share the local's
        // page.
        EXPECT_EQ(RefCount(element), 1);
    }
}

struct ErrorCase {
    std::string code;
    // Part of the expected message; the test looks for it inside the reported text.
    const char* message;
};

TEST_F(VmOpsArray, BadOperandsStopWithTheInstructionsErrors) {
    // Four globals exist, 0 to 3, and 3 is a plain int. Index 9 therefore names no variable, 3
    // names one that is no array, and 900 stands for a page that does not exist. The second case
    // asks for five dimensions, one more than can be allocated.
    const ErrorCase cases[] = {
        {"PUSHGLOBALPAGE\nPUSH 9\nPUSH 3\nPUSH 1\nA_ALLOC", "配列ページ番号の取得に失敗しました\nPage = "},
        {"PUSHGLOBALPAGE\nPUSH 0\nPUSH 1\nPUSH 1\nPUSH 1\nPUSH 1\nPUSH 1\nPUSH 5\nA_ALLOC", "配列確保に失敗しました"},
        {"PUSHGLOBALPAGE\nPUSH 0\nPUSH 3\nPUSH 2\nA_REALLOC", "この命令は一次元のみ使用可能です【 A_REALLOC 】"},
        {"PUSHGLOBALPAGE\nPUSH 9\nPUSH 1\nA_PUSHBACK", "配列ページ番号の取得に失敗：命令コード【 A_PUSHBACK 】"},
        {"PUSH 900\nPUSH 0\nA_POPBACK", "ページフレームの取得に失敗：命令コード【 A_POPBACK 】"},
        {"PUSHGLOBALPAGE\nPUSH 3\nPUSH 1\nA_NUMOF", "配列ページフレームの取得に失敗しました"},
        {"PUSHGLOBALPAGE\nPUSH 0\nPUSH 0\nPUSH 900\nPUSH 0\nPUSH 1\nA_COPY", "配列ページフレームの取得に失敗３"},
        {"PUSH 900\nA_REF", "配列一時オブジェクトの作成に失敗しました"},
        {"PUSHGLOBALPAGE\nPUSH 1\nPUSH 900\nA_PUSHBACK", "stringエラー"},
    };
    for (const ErrorCase& c : cases) {
        // An error stops the machine, so each case gets a new one. The order matters: gtest calls
        // TearDown once more after the test, which needs the last SetUp still open.
        TearDown();
        SetUp();
        Run(std::string(kArrays) + ".global int plain\n", c.code);
        EXPECT_FALSE(Finished()) << c.code;
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(c.message))) << c.code;
    }
}

} // namespace
