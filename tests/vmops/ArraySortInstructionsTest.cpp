// Array search and sort on assembled programs: A_FIND of every element type, the fused
// string search, A_SORT by the built-in orders and by comparison functions of the bytecode
// (stable, and whole when the comparison fails), and A_SORT_MEM.
#include "VmOpsFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// Function 0 is a placeholder: a comparator operand of 0 means none.
// Globals: 0 ints, 1 floats, 2 strings, 3 items, 4 bools, 5 a string.
const char* const kDeclarations = R"(
.struct Item
  .member int key
  .member int tag
  .member string name
  .member float weight
  .member bool flag
.end
.global array_int ints dims=1
.global array_float floats dims=1
.global array_string strings dims=1
.global array_struct items struct=Item dims=1
.global array_bool bools dims=1
.global string probe = "b"
.function void none
  RETURN
.end
.function int ascending
  .arg int before
  .arg int current
  SH_LOCALREF 0
  SH_LOCALREF 1
  SUB
  RETURN
.end
.function int descending
  .arg int before
  .arg int current
  SH_LOCALREF 1
  SH_LOCALREF 0
  SUB
  RETURN
.end
.function int halts
  .arg int before
  .arg int current
  CMP
  RETURN
.end
.function int freesTheArray
  .arg int before
  .arg int current
  PUSHGLOBALPAGE
  PUSH 0
  A_FREE
  PUSH 1
  RETURN
.end
.function int byKey
  .arg ref_struct before struct=Item
  .arg ref_struct current struct=Item
  SH_LOCALREF 0
  PUSH 0
  REF
  SH_LOCALREF 1
  PUSH 0
  REF
  SUB
  RETURN
.end
.function int textsDescending
  .arg string before
  .arg string current
  SH_LOCAL_S_REF 0
  SH_LOCAL_S_REF 1
  S_LT
  RETURN
.end
.function int keyMatches
  .arg ref_struct element struct=Item
  .arg int wanted
  SH_LOCALREF 0
  PUSH 0
  REF
  SH_LOCALREF 1
  EQUALE
  RETURN
.end
)";

// Indexes of the functions in kDeclarations, counted in order from the placeholder at 0; adding or
// moving a function there means changing these. The sort comparators get the earlier element first
// and return a positive number when the two must change places. For 3 before 1, "ascending"
// returns 2 and they are exchanged. A result of 0 keeps the order.
constexpr int kAscending = 1, kDescending = 2, kHalts = 3, kFreesTheArray = 4, kByKey = 5, kTextsDescending = 6,
              kKeyMatches = 7;

std::string Var(int global) { return "PUSHGLOBALPAGE\nPUSH " + Int(global) + "\n"; }

// Each value is itself an instruction that pushes the element, so the same helper serves ints,
// floats and strings. The array need not be allocated first, as A_PUSHBACK makes it grow from
// nothing.
std::string Fill(int global, const std::vector<std::string>& values) {
    std::string code;
    for (const std::string& value : values) code += Var(global) + value + "\nA_PUSHBACK\n";
    return code;
}
std::string Ints(int global, const std::vector<int>& values) {
    std::vector<std::string> pushes;
    for (int value : values) pushes.push_back("PUSH " + Int(value));
    return Fill(global, pushes);
}
// A comparator of 0 selects the built-in order of the element type.
std::string Sort(int global, int comparator) { return Var(global) + "PUSH " + Int(comparator) + "\nA_SORT\n"; }

// Items 0..n-1 with the given keys, tags 0..n-1 and names.
std::string Items(const std::vector<int>& keys, const std::vector<std::string>& names) {
    std::string code = Var(3) + "PUSH " + Int(static_cast<int64_t>(keys.size())) + "\nPUSH 1\nA_ALLOC\n";
    for (size_t i = 0; i < keys.size(); ++i) {
        // Leaves the page of item i on the stack, ready for a member index. The first two blocks
        // below then assign an int member and drop the value that ASSIGN leaves.
        std::string element = "SH_GLOBALREF 3\nPUSH " + Int(static_cast<int64_t>(i)) + "\nREF\n";
        code += element + "PUSH 0\nPUSH " + Int(keys[i]) + "\nASSIGN\nPOP\n";
        // The tag records the position before sorting, so the tags read in order afterwards show
        // how the items moved, even among equal keys.
        code += element + "PUSH 1\nPUSH " + Int(static_cast<int64_t>(i)) + "\nASSIGN\nPOP\n";
        // The name member holds a string page, so it is read with REF and the text is assigned
        // into that page. There must be at least as many names as keys.
        code += element + "PUSH 2\nREF\nS_PUSH \"" + names[i] + "\"\nS_ASSIGN\nS_POP\n";
    }
    return code;
}

class VmOpsSortTest : public VmOpsTest {
protected:
    // Returns the raw slots: ints as they are, floats as their bits, strings and structures as
    // page numbers. An array without a page gives an empty list, which the test with the freed
    // array depends on.
    std::vector<int32_t> Elements(int global) {
        std::vector<int32_t> cells;
        const CMemoryFrame* array = Pages().GetPage(Global(global));
        for (int32_t i = 0; array && i < array->SlotCount(); ++i) cells.push_back(Slot(Global(global), i));
        return cells;
    }
    std::vector<int32_t> Tags() {
        std::vector<int32_t> tags;
        for (int32_t item : Elements(3)) tags.push_back(Slot(item, 1));
        return tags;
    }
    std::vector<std::string> Texts(int global) {
        std::vector<std::string> texts;
        for (int32_t page : Elements(global)) texts.push_back(Text(page));
        return texts;
    }
};

// The range is cut to the array, and its end is not part of it: searching from 2 to 2 misses the 7
// at index 2. The result is the index of the first match or -1, as for the keys 4, 8, 8, where
// looking for 8 gives 1.
TEST_F(VmOpsSortTest, FindScansTheRangeByElementType) {
    const std::string find = "\nA_FIND\n";
    Run(kDeclarations,
        Ints(0, {5, 6, 7}) + Var(0) + "PUSH -3\nPUSH 100\nPUSH 7\nPUSH 0" + find + Var(0) +
            "PUSH -3\nPUSH 100\nPUSH 8\nPUSH 0" + find + Var(0) + "PUSH 2\nPUSH 2\nPUSH 7\nPUSH 0" + find + Var(0) +
            "PUSH 0\nPUSH 3\nPUSH 7\nPUSH 1" + find +  // a comparator on ints finds nothing
            Fill(1, {"PUSH " + FloatBits(1.0f), "PUSH " + FloatBits(-0.0f)}) + Var(1) + "PUSH 0\nPUSH 9\nPUSH " +
            FloatBits(0.0f) + "\nPUSH 0" + find + Ints(4, {0, 1}) + Var(4) + "PUSH 0\nPUSH 9\nPUSH 5\nPUSH 0" + find +
            Var(2) + "PUSH 0\nPUSH 9\nS_PUSH \"b\"\nPUSH 0" + find +  // unallocated: -1, the value released
            Fill(2, {"S_PUSH \"a\"", "S_PUSH \"b\""}) + Var(2) + "PUSH 0\nPUSH 9\nS_PUSH \"b\"\nPUSH 0" + find +
            Var(2) + "PUSH 0\nPUSH 9\nPUSHGLOBALPAGE\nPUSH 5\nSH_A_FIND_SREF\n" + Items({4, 8, 8}, {"x", "y", "z"}) +
            Var(3) + "PUSH 0\nPUSH 9\nPUSH 8\nPUSH " + Int(kKeyMatches) + find);
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    // The fifth value shows that floats compare as numbers, since 0.0 finds -0.0 although the bits
    // differ. The sixth shows that a bool search goes by truth: 5 finds the element holding 1.
    EXPECT_THAT(Stack(), ElementsAre(2, -1, -1, -1, 1, 1, -1, 1, 1, 1));
}

TEST_F(VmOpsSortTest, SortsByBuiltInOrdersAndByComparators) {
    // The ints are sorted twice, so the comparator starts from 1, 2, 3 and has to turn the whole
    // array round.
    Run(kDeclarations, Ints(0, {3, 1, 2}) + Sort(0, 0) + Sort(0, kDescending) +
                           Fill(2, {"S_PUSH \"b\"", "S_PUSH \"B\"", "S_PUSH \"a\"", "S_PUSH \"\\x81\\x40\""}) +
                           Sort(2, 0) +
                           Fill(1, {"PUSH " + FloatBits(2.5f), "PUSH " + FloatBits(-1.0f), "PUSH " + FloatBits(0.5f)}) +
                           Sort(1, 0));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Elements(0), ElementsAre(3, 2, 1));
    // Strings sort by unsigned byte values: "B" is 0x42, "a" 0x61, "b" 0x62, and the two-byte
    // character starts with 0x81. Compared as signed bytes it would come first.
    EXPECT_THAT(Texts(2), ElementsAre("B", "a", "b", "　"));
    std::vector<float> floats;
    // The slots hold the bits of the floats, so they are converted back before comparing.
    for (int32_t cell : Elements(1)) floats.push_back(AsFloat(cell));
    EXPECT_THAT(floats, ElementsAre(-1.0f, 0.5f, 2.5f));
}

// Keys 2, 1, 2, 1, 0 belong to tags 0 to 4. Sorted by key, tag 4 comes first, then 1 and 3, then 0
// and 2; items with equal keys stay in their earlier order.
TEST_F(VmOpsSortTest, ComparatorSortsAreStableAndKeepElementPages) {
    Run(kDeclarations, Ints(0, {3, 1, 2}) + Sort(0, kAscending) + Items({2, 1, 2, 1, 0}, {"c", "a", "d", "b", "e"}) +
                           Sort(3, kByKey) + Fill(2, {"S_PUSH \"a\"", "S_PUSH \"c\"", "S_PUSH \"b\""}) +
                           Sort(2, kTextsDescending));
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Elements(0), ElementsAre(1, 2, 3));
    EXPECT_THAT(Tags(), ElementsAre(4, 1, 3, 0, 2));
    // The comparator receives references to the items. A count other than 1 would mean that a call
    // left a reference behind or released one too many.
    for (int32_t item : Elements(3)) EXPECT_EQ(RefCount(item), 1);
    EXPECT_THAT(Texts(2), ElementsAre("c", "b", "a"));
}

// A_SORT_MEM takes the index of the member to sort by, here 0 for the key and 2 for the name. The
// names run against the tags, so the second sort gives the exact reverse of the starting order.
TEST_F(VmOpsSortTest, SortByMemberIsStable) {
    Run(kDeclarations, Items({2, 1, 2, 1, 0}, {"e", "d", "c", "b", "a"}) + Var(3) + "PUSH 0\nA_SORT_MEM\n" + Var(3) +
                           "PUSH 2\nA_SORT_MEM\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Tags(), ElementsAre(4, 3, 2, 1, 0)); // by name last: a to e
    // By key first, equal keys kept in their order: 4, 1, 3, 0, 2; names then sort them again.
    TearDown();
    SetUp();
    Run(kDeclarations, Items({2, 1, 2, 1, 0}, {"e", "d", "c", "b", "a"}) + Var(3) + "PUSH 0\nA_SORT_MEM\n");
    ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    EXPECT_THAT(Tags(), ElementsAre(4, 1, 3, 0, 2));
}

// A comparator can fail by stopping, or by freeing the array that is being sorted. Both end the
// program with the same message.
TEST_F(VmOpsSortTest, FailingComparatorStopsTheSortAndLeavesTheArrayWhole) {
    Run(kDeclarations, Ints(0, {4, 3, 2, 1}) + Sort(0, kHalts));
    EXPECT_FALSE(Finished());
    EXPECT_THAT(Errors(), Contains(HasSubstr("比較関数呼び出しに失敗しました(code 1)")));
    // The order is the one before the sort: no element is lost, doubled or left half moved.
    EXPECT_THAT(Elements(0), ElementsAre(4, 3, 2, 1));

    TearDown();
    SetUp();
    Run(kDeclarations, Ints(0, {4, 3, 2, 1}) + Sort(0, kFreesTheArray));
    EXPECT_FALSE(Finished());
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("比較関数呼び出しに失敗しました(code 1)")));
    // The comparator freed the array, so there must be no elements; the sort may not write its
    // values back into it.
    EXPECT_THAT(Elements(0), ElementsAre());
}

// The number in each message is the type code that was refused: 50 for the bool array, 47 for the
// bool member, 14 for an int array given to the member sort, and 0 when the member index 99 does
// not exist.
TEST_F(VmOpsSortTest, TypesThatCannotBeSortedOrSearched) {
    const std::pair<std::string, const char*> cases[] = {
        {Ints(4, {1, 0}) + Sort(4, 0), "配列ソート出来ない型【 50 】です"},
        {Items({1, 2}, {"a", "b"}) + Var(3) + "PUSH 4\nA_SORT_MEM\n", "配列メンバソート出来ない型【 47 】です"},
        {Items({1, 2}, {"a", "b"}) + Var(3) + "PUSH 99\nA_SORT_MEM\n", "配列メンバソート出来ない型【 0 】です"},
        {Ints(0, {1, 2}) + Var(0) + "PUSH 0\nA_SORT_MEM\n", "配列メンバソート出来ない型【 14 】です"},
        {Var(9) + "PUSH 0\nA_SORT\n", "配列ページ番号の取得に失敗１"},
    };
    for (const auto& [code, message] : cases) {
        // Each case ends in an error, so the next one needs a new machine. Exactly one message is
        // expected, which also shows that building the items reported nothing.
        TearDown();
        SetUp();
        Run(kDeclarations, code);
        EXPECT_FALSE(Finished()) << message;
        EXPECT_THAT(Errors(), ElementsAre(HasSubstr(message)));
    }
}

} // namespace
