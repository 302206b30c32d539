// Array pages: allocation by dimensions, resizing, copies, fills, appends and teardown.
#include "PageFixture.h"

#include <set>
#include <span>

namespace {

using Call = RecordingNestedCaller::Call;

constexpr int32_t kItem = 0; // structure { int }, constructor 10, destructor 11
constexpr int32_t kItemCtor = 10;
constexpr int32_t kItemDtor = 11;

// Loads a program whose only structure is kItem, so that struct arrays have something to
// construct, and adds helpers for building and reading arrays. A test either releases the pages it
// made or sets keepPages_.
class VmPagesArray : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        TestProgram program;
        program.structures = {Struct(kItemCtor, kItemDtor, {Var(VMT_INT)})};
        Load(program);
    }

    // Without dims the array page exists but stays unallocated. Dims go innermost first, so {3, 2}
    // means two rows of three. Only struct arrays carry a structure number; the others get -1.
    int32_t NewArray(int32_t code, std::vector<int32_t> dims = {}) {
        int32_t page = -1;
        EXPECT_TRUE(pages_->CreateArrayPage(code, code == VMT_ARRAY_STRUCT ? kItem : -1, page));
        if (!dims.empty()) {
            EXPECT_TRUE(pages_->AllocArray(page, dims, true));
        }
        return page;
    }

    // For an array with several dimensions, or one of strings or structures, these are page
    // numbers and not the contents. Tests use that to check whether element pages were kept or
    // replaced.
    std::vector<int32_t> Values(int32_t array) {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < pages_->GetSlotCount(array); ++i)
            values.push_back(Slot(array, i));
        return values;
    }

    void SetValues(int32_t array, const std::vector<int32_t>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            pages_->SetSlot(array, static_cast<int32_t>(i), values[i]);
    }

    // Dimensions count from 1 at the outermost, the reverse of the order NewArray takes: after {3,
    // 2}, dimension 1 has 2 entries and dimension 2 has 3.
    int32_t DimCount(int32_t array, int32_t dimension) {
        int32_t count = -1;
        EXPECT_TRUE(pages_->GetDimCount(array, dimension, count));
        return count;
    }
};

// The level falls by one per dimension and is 0 where the values are. The outer page therefore has
// level 1 and holds two page numbers, and each of those pages has level 0 and holds three zeros.
// Above level 0 the element type is still the array code; only at level 0 does it become VMT_INT.
TEST_F(VmPagesArray, AllocationBuildsOnePagePerDimension) {
    int32_t array = NewArray(VMT_ARRAY_INT, {3, 2}); // pushed 2 then 3: the innermost first
    CMemoryFrame& outer = Page(array);
    EXPECT_TRUE(outer.allocated);
    EXPECT_EQ(outer.dimensionLevel, 1);
    EXPECT_EQ(outer.Details().rank, 2);
    ASSERT_EQ(pages_->GetSlotCount(array), 2);
    for (int32_t sub : Values(array)) {
        EXPECT_EQ(Page(sub).dimensionLevel, 0);
        EXPECT_EQ(Values(sub), (std::vector<int32_t>{0, 0, 0}));
    }
    EXPECT_EQ(DimCount(array, 1), 2);
    EXPECT_EQ(DimCount(array, 2), 3);
    int32_t count;
    EXPECT_FALSE(pages_->GetDimCount(array, 3, count));
    EXPECT_FALSE(pages_->GetDimCount(array, 0, count));
    EXPECT_EQ(outer.GetElementType(), VMT_ARRAY_INT);
    EXPECT_EQ(Page(Slot(array, 0)).GetElementType(), VMT_INT);
    EXPECT_FALSE(pages_->AllocArray(array, std::vector<int32_t>{1}, true)); // already allocated
    EXPECT_TRUE(pages_->ReleasePage(array));
}

// A count of 0 isn't an error: allocation succeeds and leaves that dimension unallocated. With {0,
// 3} the three rows exist as pages, but each is unallocated, so dimension 2 reads 0.
TEST_F(VmPagesArray, ZeroCountsLeaveDimensionsUnallocated) {
    int32_t empty = NewArray(VMT_ARRAY_INT, {0});
    EXPECT_FALSE(Page(empty).allocated);
    EXPECT_EQ(Page(empty).GetArrayCount(), 0);
    EXPECT_EQ(DimCount(empty, 1), 0);

    int32_t rows = NewArray(VMT_ARRAY_INT, {0, 3});
    ASSERT_EQ(pages_->GetSlotCount(rows), 3);
    EXPECT_FALSE(Page(Slot(rows, 0)).allocated);
    EXPECT_EQ(DimCount(rows, 1), 3);
    EXPECT_EQ(DimCount(rows, 2), 0);

    int32_t row = NewArray(VMT_ARRAY_INT, {4});
    EXPECT_EQ(DimCount(row, 1), 4);
    EXPECT_EQ(DimCount(row, 7), 4); // a single dimension answers for any number
    for (int32_t page : {empty, rows, row})
        pages_->ReleasePage(page);
}

// GetDims fills its result in the order AllocArray takes, innermost first, which puts the
// outermost count of 2 in dims[3].
TEST_F(VmPagesArray, AtMostFourDimensions) {
    int32_t four = NewArray(VMT_ARRAY_INT, {1, 1, 1, 2});
    int32_t dims[CMemoryFrameManager::kMaxArrayRank] = {};
    ASSERT_TRUE(pages_->GetDims(four, dims));
    EXPECT_EQ(dims[3], 2);
    EXPECT_EQ(dims[0], 1);

    int32_t five = NewArray(VMT_ARRAY_INT);
    const int32_t tooMany[] = {1, 1, 1, 1, 2};
    EXPECT_FALSE(pages_->AllocArray(five, tooMany, true));
    EXPECT_FALSE(Page(five).allocated);
    EXPECT_EQ(pages_->CountPages(), 8); // 1 + 2 + 2 + 2 pages, and the refused one
    pages_->ReleasePage(four);
    pages_->ReleasePage(five);
}

// Release runs backwards, so an element goes before those constructed ahead of it. FreeArrayPage
// frees the elements but keeps the array page, which is why one page is still counted and has to
// be released separately.
TEST_F(VmPagesArray, StructureElementsAreConstructedInOrderAndReleasedFromTheLast) {
    int32_t array = NewArray(VMT_ARRAY_STRUCT, {3});
    std::vector<int32_t> items = Values(array);
    EXPECT_EQ(calls_.calls,
              (std::vector<Call>{{kItemCtor, items[0]}, {kItemCtor, items[1]}, {kItemCtor, items[2]}}));
    EXPECT_EQ(Page(array).GetElementType(), VMT_STRUCT);
    calls_.calls.clear();
    ASSERT_TRUE(pages_->FreeArrayPage(array));
    EXPECT_FALSE(Page(array).allocated);
    EXPECT_EQ(calls_.calls,
              (std::vector<Call>{{kItemDtor, items[2]}, {kItemDtor, items[1]}, {kItemDtor, items[0]}}));
    EXPECT_EQ(pages_->CountPages(), 1);
    pages_->ReleasePage(array);
}

// Growing gives every new slot a page of its own, and shrinking destroys from the last element: 3
// to 1 runs the destructors of elements 2 and 1, in that order. Asking for the current size
// succeeds. A size of 0, an array of two dimensions and an unallocated array are all refused.
TEST_F(VmPagesArray, ReallocGrowsWithNewElementsAndShrinksFromTheEnd) {
    int32_t strings = NewArray(VMT_ARRAY_STRING, {3});
    ASSERT_TRUE(pages_->ReallocArray(strings, 5));
    ASSERT_EQ(pages_->GetSlotCount(strings), 5);
    EXPECT_EQ(Text(Slot(strings, 4)), "");
    EXPECT_NE(Slot(strings, 3), Slot(strings, 4));

    int32_t items = NewArray(VMT_ARRAY_STRUCT, {3});
    std::vector<int32_t> made = Values(items);
    calls_.calls.clear();
    ASSERT_TRUE(pages_->ReallocArray(items, 1));
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kItemDtor, made[2]}, {kItemDtor, made[1]}}));
    ASSERT_TRUE(pages_->ReallocArray(items, 2));
    EXPECT_EQ(calls_.calls.back(), (Call{kItemCtor, Slot(items, 1)}));
    EXPECT_TRUE(pages_->ReallocArray(items, 2));

    EXPECT_FALSE(pages_->ReallocArray(items, 0)); // freeing is A_REALLOC's own business
    int32_t grid = NewArray(VMT_ARRAY_INT, {2, 2});
    EXPECT_FALSE(pages_->ReallocArray(grid, 3));
    EXPECT_FALSE(pages_->ReallocArray(NewArray(VMT_ARRAY_INT), 3)); // not allocated
    keepPages_ = true;
}

// `count` is what the case asks for and `copied` what CopyArrayRange reports back through the same
// variable.
struct RangeCase {
    const char* name;
    int32_t destinationStart, sourceStart, count;
    int32_t copied;
    std::vector<int32_t> destination;
};

// A negative start moves both starts forward together and shortens the count. Source -2 with count
// 5 becomes source 0, destination 2, count 3, so 1 2 3 land in slots 2 to 4. Destination -1 with
// count 3 skips the first source value and copies 2 3. Ranges that end up empty still succeed,
// with a count of 0.
TEST_F(VmPagesArray, CopyRangeNormalisesStartsAndClipsToBothArrays) {
    const RangeCase cases[] = {
        {"plain", 1, 0, 2, 2, {0, 1, 2, 0, 0}},
        {"negative source start", 0, -2, 5, 3, {0, 0, 1, 2, 3}},
        {"negative destination start", -1, 0, 3, 2, {2, 3, 0, 0, 0}},
        {"clipped", 3, 0, 10, 2, {0, 0, 0, 1, 2}},
        {"source start past the end", 0, 9, 3, 0, {0, 0, 0, 0, 0}},
        {"nothing asked", 0, 0, -4, 0, {0, 0, 0, 0, 0}},
    };
    for (const RangeCase& c : cases) {
        int32_t source = NewArray(VMT_ARRAY_INT, {4});
        SetValues(source, {1, 2, 3, 4});
        int32_t destination = NewArray(VMT_ARRAY_INT, {5});
        int32_t count = c.count;
        EXPECT_TRUE(pages_->CopyArrayRange(destination, c.destinationStart, source, c.sourceStart, count))
            << c.name;
        EXPECT_EQ(count, c.copied) << c.name;
        EXPECT_EQ(Values(destination), c.destination) << c.name;
        pages_->ReleasePage(source);
        pages_->ReleasePage(destination);
    }
}

// The two halves overlap in opposite directions, so one fixed copying order would fail one of
// them. Going upwards, the first would spread the 1 and give 1 1 1 1 5; going downwards, the
// second would give 5 3 5 3 5.
TEST_F(VmPagesArray, CopyRangeWithinOneArrayShiftsWithoutRepeating) {
    int32_t array = NewArray(VMT_ARRAY_INT, {5});
    SetValues(array, {1, 2, 3, 4, 5});
    int32_t count = 3;
    ASSERT_TRUE(pages_->CopyArrayRange(array, 1, array, 0, count));
    EXPECT_EQ(Values(array), (std::vector<int32_t>{1, 1, 2, 3, 5}));
    count = 3;
    ASSERT_TRUE(pages_->CopyArrayRange(array, 0, array, 2, count));
    EXPECT_EQ(Values(array), (std::vector<int32_t>{2, 3, 5, 3, 5}));
    pages_->ReleasePage(array);
}

// Elements that are pages keep their own page and receive only the contents. Copying the page
// numbers instead would leave two slots owning one page and lose track of the old one.
TEST_F(VmPagesArray, CopyRangeCopiesTextsAndStructuresIntoTheElementsOwnPages) {
    int32_t texts = NewArray(VMT_ARRAY_STRING, {2});
    Page(Slot(texts, 0)).SetText("a");
    Page(Slot(texts, 1)).SetText("b");
    int32_t copies = NewArray(VMT_ARRAY_STRING, {2});
    std::vector<int32_t> own = Values(copies);
    int32_t count = 2;
    ASSERT_TRUE(pages_->CopyArrayRange(copies, 0, texts, 0, count));
    EXPECT_EQ(Values(copies), own);
    EXPECT_EQ(Text(own[1]), "b");

    int32_t items = NewArray(VMT_ARRAY_STRUCT, {2});
    pages_->SetSlot(Slot(items, 1), 0, 9);
    count = 1;
    // Source and destination may be the same struct array too: element 1's 9 goes into element 0's
    // page.
    ASSERT_TRUE(pages_->CopyArrayRange(items, 0, items, 1, count));
    EXPECT_EQ(Slot(Slot(items, 0), 0), 9);
    for (int32_t page : {texts, copies, items})
        pages_->ReleasePage(page);
}

// The slots of an upper dimension hold the page numbers of its rows. Copying them would make two
// grids share rows, and filling with 5 would overwrite the links, so both calls refuse and leave
// the rows in place.
TEST_F(VmPagesArray, CopyRangeAndFillRefuseUpperDimensions) {
    int32_t grid = NewArray(VMT_ARRAY_INT, {2, 2});
    int32_t other = NewArray(VMT_ARRAY_INT, {2, 2});
    std::vector<int32_t> rows = Values(grid);
    int32_t count = 2;
    EXPECT_FALSE(pages_->CopyArrayRange(grid, 0, other, 0, count));
    // The call takes its count by reference, so it is set again before each use.
    count = 2;
    EXPECT_FALSE(pages_->FillArray(grid, 0, count, 5));
    EXPECT_EQ(Values(grid), rows);
    pages_->ReleasePage(grid);
    pages_->ReleasePage(other);
}

// Fill clips as range copying does: start 8 with count 5 in ten slots writes 2, and start -2 with
// count 3 covers only slot 0. A start right at the end succeeds and writes nothing.
TEST_F(VmPagesArray, FillClipsToTheArray) {
    int32_t array = NewArray(VMT_ARRAY_INT, {10});
    int32_t count = 5;
    ASSERT_TRUE(pages_->FillArray(array, 8, count, 7));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Values(array), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 7, 7}));
    count = 3;
    ASSERT_TRUE(pages_->FillArray(array, -2, count, 4));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Slot(array, 0), 4);
    count = 3;
    ASSERT_TRUE(pages_->FillArray(array, 10, count, 4));
    EXPECT_EQ(count, 0);
    pages_->ReleasePage(array);
}

// The fill value for a string array is the page number of a string. The set of three distinct
// numbers shows that the elements didn't end up sharing one page.
TEST_F(VmPagesArray, FillingStringsCopiesTheTextIntoEveryElement) {
    int32_t array = NewArray(VMT_ARRAY_STRING, {3});
    int32_t text = NewString("same");
    int32_t count = 3;
    ASSERT_TRUE(pages_->FillArray(array, 0, count, text));
    std::vector<int32_t> elements = Values(array);
    EXPECT_EQ(std::set<int32_t>(elements.begin(), elements.end()).size(), 3u);
    for (int32_t element : elements)
        EXPECT_EQ(Text(element), "same");
    count = 1;
    EXPECT_FALSE(pages_->FillArray(array, 0, count, 999)); // no such string page
    pages_->ReleasePage(array);
    pages_->ReleasePage(text);
}

// A clone gets new pages at every level, so changing a row of one grid can't reach the other.
// Structures are copied by their values without running a constructor, which a clone must not rely
// on for side effects.
TEST_F(VmPagesArray, CloneCopiesShapeAndElementsWithoutConstructors) {
    int32_t unallocated = NewArray(VMT_ARRAY_FLOAT);
    int32_t copy = -1;
    ASSERT_TRUE(pages_->CloneArray(unallocated, copy));
    EXPECT_FALSE(Page(copy).allocated);
    EXPECT_EQ(Page(copy).Details().arrayCode, VMT_ARRAY_FLOAT);
    // `copy` is used again for the next clone, so the current one has to be released before its
    // number is overwritten.
    pages_->ReleasePage(copy);

    int32_t grid = NewArray(VMT_ARRAY_FUNCTION, {3, 2});
    SetValues(Slot(grid, 1), {4, 5, 6});
    ASSERT_TRUE(pages_->CloneArray(grid, copy));
    EXPECT_EQ(DimCount(copy, 1), 2);
    EXPECT_EQ(DimCount(copy, 2), 3);
    EXPECT_NE(Slot(copy, 1), Slot(grid, 1));
    EXPECT_EQ(Values(Slot(copy, 1)), (std::vector<int32_t>{4, 5, 6})); // function values too
    pages_->ReleasePage(copy);

    int32_t items = NewArray(VMT_ARRAY_STRUCT, {2});
    pages_->SetSlot(Slot(items, 1), 0, 8);
    // Building the array already logged two constructor calls; they are cleared so that the log
    // shows only what cloning does.
    calls_.calls.clear();
    ASSERT_TRUE(pages_->CloneArray(items, copy));
    EXPECT_TRUE(calls_.calls.empty());
    EXPECT_EQ(Slot(Slot(copy, 1), 0), 8);
    for (int32_t page : {unallocated, grid, items, copy})
        pages_->ReleasePage(page);
}

// Between number arrays the cells move bit for bit: the integer 3 is stored in the float array as
// the same cell, not converted to 3.0. Between values and strings the copy is refused both ways,
// since plain numbers would be taken for page numbers or the reverse, and both arrays stay as they
// were.
TEST_F(VmPagesArray, WholeCopiesKeepElementPagesFromValues) {
    int32_t numbers = NewArray(VMT_ARRAY_INT, {2});
    int32_t reals = NewArray(VMT_ARRAY_FLOAT, {2});
    int32_t strings = NewArray(VMT_ARRAY_STRING, {2});
    SetValues(numbers, {3, 4});
    const std::vector<int32_t> held = Values(strings);

    EXPECT_TRUE(pages_->CopyArrayFrom(reals, numbers)); // values of any kind move as they are
    EXPECT_EQ(Values(reals), (std::vector<int32_t>{3, 4}));
    EXPECT_FALSE(pages_->CopyArrayFrom(strings, numbers));
    EXPECT_FALSE(pages_->CopyArrayFrom(numbers, strings));
    EXPECT_EQ(Values(strings), held);
    EXPECT_EQ(Values(numbers), (std::vector<int32_t>{3, 4}));
    for (int32_t page : {numbers, reals, strings})
        EXPECT_TRUE(pages_->ReleasePage(page));
}

// The first append turns an unallocated array into one of a single dimension. The log holds only
// the two new elements' constructors; the source was created without one. Each append makes a page
// of its own, so pushing the same source twice gives two independent elements.
TEST_F(VmPagesArray, PushBackAppendsConstructedCopies) {
    int32_t items = NewArray(VMT_ARRAY_STRUCT);
    int32_t source = -1;
    ASSERT_TRUE(pages_->CreateStruct(kItem, source, false));
    pages_->SetSlot(source, 0, 3);
    ASSERT_TRUE(pages_->PushBackStruct(items, source));
    ASSERT_TRUE(pages_->PushBackStruct(items, source));
    ASSERT_EQ(pages_->GetSlotCount(items), 2);
    EXPECT_EQ(Page(items).Details().rank, 1);
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kItemCtor, Slot(items, 0)}, {kItemCtor, Slot(items, 1)}}));
    EXPECT_EQ(Slot(Slot(items, 1), 0), 3);
    EXPECT_FALSE(pages_->PushBackString(items, NewString("wrong array")));

    int32_t texts = NewArray(VMT_ARRAY_STRING);
    int32_t text = NewString("t");
    ASSERT_TRUE(pages_->PushBackString(texts, text));
    ASSERT_TRUE(pages_->PushBackString(texts, text));
    EXPECT_EQ(Values(texts).size(), 2u);
    EXPECT_EQ(Text(Slot(texts, 1)), "t");
    EXPECT_NE(Slot(texts, 1), text);
    keepPages_ = true;
}

// Releasing an element deletes its page and writes -1 in the slot, but the array keeps its length.
// Index 2 of two slots is refused. For plain numbers there is nothing to release, so the call
// succeeds and leaves the value alone.
TEST_F(VmPagesArray, ReleaseElementEmptiesOneStringOrStructureSlot) {
    int32_t texts = NewArray(VMT_ARRAY_STRING, {2});
    int32_t first = Slot(texts, 0);
    ASSERT_TRUE(pages_->ReleaseElement(texts, 0));
    EXPECT_EQ(Slot(texts, 0), -1);
    EXPECT_EQ(pages_->GetPage(first), nullptr);
    EXPECT_FALSE(pages_->ReleaseElement(texts, 2));
    EXPECT_TRUE(pages_->FreeArrayPage(texts)); // the emptied slot is skipped

    int32_t numbers = NewArray(VMT_ARRAY_INT, {2});
    pages_->SetSlot(numbers, 0, 5);
    EXPECT_TRUE(pages_->ReleaseElement(numbers, 0));
    EXPECT_EQ(Slot(numbers, 0), 5);
    pages_->ReleasePage(texts);
    pages_->ReleasePage(numbers);
}

// Teardown goes from the last row to the first, and from last to first within each row. Because it
// frees no page, the rows can still be read afterwards to work out the expected order.
TEST_F(VmPagesArray, TeardownRunsElementDestructorsFromTheLastAndFreesNothing) {
    int32_t grid = NewArray(VMT_ARRAY_STRUCT, {2, 2});
    int32_t pagesBefore = pages_->CountPages();
    calls_.calls.clear();
    ASSERT_TRUE(pages_->TeardownPage(grid));
    int32_t row0 = Slot(grid, 0), row1 = Slot(grid, 1);
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kItemDtor, Slot(row1, 1)},
                                               {kItemDtor, Slot(row1, 0)},
                                               {kItemDtor, Slot(row0, 1)},
                                               {kItemDtor, Slot(row0, 0)}}));
    EXPECT_EQ(pages_->CountPages(), pagesBefore);
    keepPages_ = true;
}

// A new array frame reports its array code until its level is set to 0, when the element's own
// code appears. The reference form of an array code gives the same element type as the plain one,
// and a code that isn't an array gives -1.
TEST_F(VmPagesArray, ElementTypesFollowTheArrayCode) {
    const std::pair<int32_t, int32_t> codes[] = {
        {VMT_ARRAY_INT, VMT_INT},   {VMT_ARRAY_FUNCTION, VMT_FUNCTION},           {VMT_ARRAY_LI, VMT_LI},
        {VMT_ARRAY_BOOL, VMT_BOOL}, {VMT_REF_ARRAY_STRING, VMT_STRING}, {VMT_INT, -1},
    };
    for (auto [arrayCode, elementCode] : codes) {
        CMemoryFrame page(PAGE_KIND_ARRAY);
        page.Details().arrayCode = arrayCode;
        EXPECT_EQ(page.GetElementType(), arrayCode) << "unallocated " << arrayCode;
        page.dimensionLevel = 0;
        EXPECT_EQ(page.GetElementType(), elementCode) << arrayCode;
    }
}

} // namespace
