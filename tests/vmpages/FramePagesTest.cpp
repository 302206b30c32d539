// Local pages, arguments, the global page, its initial values and the end-of-program teardown.
#include "PageFixture.h"

#include <bit>

namespace {

// Checks how pages for locals, structures, arguments and globals are filled and how they are given
// back. The fixture describes two structures, a test adds functions or globals to program_, and
// Load builds a fresh page table from it, so a page number taken before a Load means nothing after
// it. Globals go through CreateGlobalPage, InitGlobals and ApplyGlobalInitialValues, in that
// order. Constructor and destructor calls land in calls_, where their order can be compared. Tests
// that leave pages behind set keepPages_, or the base TearDown reports them.
constexpr int32_t kInner = 0;  // structure: { int }, constructor 100, destructor 101
constexpr int32_t kHolder = 1; // structure: { string, Inner, int[] }
constexpr int32_t kInnerConstructor = 100;
constexpr int32_t kInnerDestructor = 101;

SFunction Function(std::vector<SVariable> variables) {
    SFunction function;
    function.variables = std::move(variables);
    return function;
}

class VmPagesFrames : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // The order fixes the indices: Inner must stay at 0 and Holder at 1 to match the
        // constants. Holder has -1 for both functions, so only Inner shows up in the recorded
        // calls.
        program_.structures = {
            Struct(kInnerConstructor, kInnerDestructor, {Var(VMT_INT)}),
            Struct(-1, -1, {Var(VMT_STRING), Var(VMT_STRUCT, kInner), Var(VMT_ARRAY_INT)})};
        // Load takes its program by value, so program_ stays whole and a test can add to it and
        // load again.
        Load(program_);
    }

    // Loads the program with one function of these variables and gives its local page.
    int32_t LocalPageOf(std::vector<SVariable> variables) {
        // This replaces the function list, so the function is always number 0, which is also the
        // owner its local page reports.
        program_.functions = {Function(std::move(variables))};
        Load(program_);
        int32_t local = -1;
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns int32_t. On failure the caller gets -1 or whatever was stored.
        EXPECT_NE(pages_->CreateLocalPage(image_.Functions()[0], local), nullptr);
        return local;
    }

    TestProgram program_;
};

// Covers one variable of each group: strings get an empty page, arrays get a page without
// elements, structures and references start at -1, and plain numbers start at 0.
TEST_F(VmPagesFrames, LocalPageMakesStringsAndArraysButNoStructures) {
    int32_t local = LocalPageOf({Var(VMT_STRING), Var(VMT_STRUCT, kInner), Var(VMT_ARRAY_STRUCT, kInner),
                                 Var(VMT_FLOAT), Var(VMT_REF_INT), Var(VMT_INT)});
    ASSERT_EQ(pages_->GetSlotCount(local), 6);
    EXPECT_EQ(Page(local).kind, PAGE_KIND_LOCAL);
    EXPECT_EQ(Page(local).owner, 0);
    EXPECT_EQ(Page(Slot(local, 0)).kind, PAGE_KIND_STRING);
    EXPECT_EQ(Text(Slot(local, 0)), "");
    // The string belongs to a variable, unlike one from NewString, which starts out temporary.
    EXPECT_FALSE(Page(Slot(local, 0)).temporary);
    EXPECT_EQ(Slot(local, 1), -1);
    CMemoryFrame& array = Page(Slot(local, 2));
    EXPECT_EQ(array.kind, PAGE_KIND_ARRAY);
    // The array page already knows its type code and element structure, but it has no elements
    // until AllocArray gives it dimensions.
    EXPECT_FALSE(array.allocated);
    EXPECT_EQ(array.Details().arrayCode, VMT_ARRAY_STRUCT);
    EXPECT_EQ(array.Details().elementStruct, kInner);
    EXPECT_EQ(Slot(local, 3), 0);
    EXPECT_EQ(Slot(local, 4), -1);
    EXPECT_EQ(Slot(local, 5), 0);
    // The structure local is still -1 and the array is empty, so there was no Inner to construct.
    EXPECT_TRUE(calls_.calls.empty());
    EXPECT_TRUE(pages_->ReleasePage(local));
}

// A valid string stands before the unknown code. TearDown still demands an empty table, so a
// failed call must leave neither the string's page nor the local page behind.
TEST_F(VmPagesFrames, LocalPageWithAnUnknownCodeIsNotMade) {
    int32_t local = -1;
    program_.functions = {Function({Var(VMT_STRING), Var(VMT_IMAINSYSTEM)})};
    Load(program_);
    EXPECT_EQ(pages_->CreateLocalPage(image_.Functions()[0], local), nullptr);
    EXPECT_EQ(local, -1);
}

TEST_F(VmPagesFrames, StructureMembersAreMadeAndConstructed) {
    int32_t holder = -1;
    ASSERT_TRUE(pages_->CreateStruct(kHolder, holder, true));
    EXPECT_EQ(Page(holder).owner, image_.FirstStructureOwner() + kHolder);
    EXPECT_EQ(Text(Slot(holder, 0)), "");
    // The number is read while the holder lives, because the destructor call is compared with it
    // after the release.
    int32_t inner = Slot(holder, 1);
    EXPECT_EQ(Page(inner).kind, PAGE_KIND_STRUCT);
    EXPECT_FALSE(Page(Slot(holder, 2)).allocated);
    // The constructor receives the page of the inner structure, not that of the holder.
    EXPECT_EQ(calls_.calls, (std::vector<RecordingNestedCaller::Call>{{kInnerConstructor, inner}}));
    EXPECT_TRUE(pages_->ReleasePage(holder));
    EXPECT_EQ(calls_.calls.back(), (RecordingNestedCaller::Call{kInnerDestructor, inner}));
}

TEST_F(VmPagesFrames, ArgumentsFillTheFirstSlotsInPushOrder) {
    int32_t local = LocalPageOf({Var(VMT_INT), Var(VMT_INT), Var(VMT_INT), Var(VMT_INT)});
    // The array is in pop order, last pushed first, so it is stored backwards: popped[2] = 1 goes
    // to slot 0 and popped[0] = 3 to slot 2. Slot 3 gets no argument and keeps its 0.
    const int32_t popped[] = {3, 2, 1}; // pushed 1, 2, 3
    EXPECT_TRUE(pages_->StoreArguments(popped, local));
    EXPECT_EQ(Slot(local, 0), 1);
    EXPECT_EQ(Slot(local, 1), 2);
    EXPECT_EQ(Slot(local, 2), 3);
    EXPECT_EQ(Slot(local, 3), 0);
    // Five values cannot fit four slots, so the call is refused.
    const int32_t tooMany[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(pages_->StoreArguments(tooMany, local));
    pages_->ReleasePage(local);
}

// A string or array passed by value replaces the page the local made for itself, and the local
// becomes its owner without a new count. A reference shares the page, so its count rises.
TEST_F(VmPagesFrames, ValuesHandTheirPagesOverAndReferencesAddACount) {
    int32_t local = LocalPageOf({Var(VMT_STRING), Var(VMT_REF_INT), Var(VMT_INT), Var(VMT_ARRAY_INT)});
    // The local's own pages are noted first, since their slots are about to be overwritten and the
    // test must see that they were freed.
    int32_t ownString = Slot(local, 0);
    int32_t ownArray = Slot(local, 3);
    int32_t text = NewString("passed");
    int32_t referenced = NewString("");
    int32_t array = -1;
    pages_->CreateArrayPage(VMT_ARRAY_INT, -1, array);
    // In pop order again: text goes to slot 0, referenced to slot 1, 5 to slot 2 and array to slot
    // 3.
    const int32_t popped[] = {array, 5, referenced, text};

    ASSERT_TRUE(pages_->StoreArguments(popped, local));
    EXPECT_EQ(Slot(local, 0), text);
    EXPECT_FALSE(Page(text).temporary);
    EXPECT_EQ(Slot(local, 1), referenced);
    EXPECT_EQ(Slot(local, 2), 5);
    EXPECT_EQ(Slot(local, 3), array);
    // One count is from NewString and one from the reference in slot 1.
    EXPECT_EQ(Page(referenced).refCount, 2);
    EXPECT_EQ(pages_->GetPage(ownString), nullptr);
    EXPECT_EQ(pages_->GetPage(ownArray), nullptr);

    EXPECT_TRUE(pages_->ReleasePage(local));
    // Releasing the local frees the string and array it took over, but only lowers the referenced
    // page from 2 to 1.
    EXPECT_EQ(pages_->CountPages(), 1);
    EXPECT_EQ(Page(referenced).refCount, 1);
    pages_->ReleasePage(referenced);
}

TEST_F(VmPagesFrames, AStringArgumentThatNamesNoPageIsRefused) {
    int32_t local = LocalPageOf({Var(VMT_STRING)});
    int32_t own = Slot(local, 0);
    const int32_t popped[] = {77};
    EXPECT_FALSE(pages_->StoreArguments(popped, local));
    // The refusal leaves the variable's own string in place, so the local can still be released as
    // usual.
    EXPECT_EQ(Slot(local, 0), own);
    pages_->ReleasePage(local);
}

TEST_F(VmPagesFrames, GlobalsAreConstructedAndTakeTheirInitialValues) {
    program_.globals = {
        Global(VMT_INT),       Global(VMT_FLOAT),   Global(VMT_STRING), Global(VMT_STRUCT, kInner),
        Global(VMT_ARRAY_INT), Global(VMT_REF_INT), Global(VMT_INT),    Global(VMT_REF_STRING)};
    // Each entry holds a global's index, a type code, then an int, a float and a text, of which
    // the code picks one. For references the int is the index of the global referred to: {7,
    // VMT_REF_STRING, 2} points global 7 at global 2.
    program_.initialValues = {{0, VMT_INT, 5, 0, ""},
                              {1, VMT_FLOAT, 0, 1.5f, ""},
                              {2, VMT_STRING, 0, 0, "hello"},
                              {5, VMT_REF_INT, 0, 0, ""},
                              {7, VMT_REF_STRING, 2, 0, ""}};
    Load(program_);
    ASSERT_TRUE(pages_->CreateGlobalPage());
    int32_t global = pages_->GetGlobalPageNumber();
    EXPECT_EQ(global, 0);
    ASSERT_TRUE(pages_->InitGlobals(global));
    EXPECT_EQ(Page(global).owner, image_.GlobalsOwner());
    // InitGlobals has already run the constructor here, before any initial value is applied.
    EXPECT_EQ(calls_.calls, (std::vector<RecordingNestedCaller::Call>{{kInnerConstructor, Slot(global, 3)}}));
    ASSERT_TRUE(pages_->ApplyGlobalInitialValues(global));

    EXPECT_EQ(Slot(global, 0), 5);
    EXPECT_EQ(Slot(global, 1), std::bit_cast<int32_t>(1.5f));
    EXPECT_EQ(Text(Slot(global, 2)), "hello");
    // An int has no page of its own, so the reference takes two slots: slot 5 holds the page
    // containing the int and slot 6 its index there. This one makes the global page refer to
    // itself, raising its count to 2.
    EXPECT_EQ(Slot(global, 5), global); // a reference to global 0
    EXPECT_EQ(Slot(global, 6), 0);
    EXPECT_EQ(Page(global).refCount, 2);
    // A string does have its own page, so this reference holds that page's number in a single
    // slot.
    EXPECT_EQ(Slot(global, 7), Slot(global, 2));
    EXPECT_EQ(Page(Slot(global, 2)).refCount, 2);
    keepPages_ = true;
}

// A global holding the outermost structure of the longest chain (Holder > Inner) is made
// at the top level: its chain is as deep as there are structures, and no deeper.
TEST_F(VmPagesFrames, AGlobalOfTheOutermostStructureIsMade) {
    program_.globals = {Global(VMT_STRUCT, kHolder)};
    Load(program_);
    ASSERT_TRUE(pages_->CreateGlobalPage());
    const int32_t global = pages_->GetGlobalPageNumber();
    ASSERT_TRUE(pages_->InitGlobals(global));
    const int32_t holder = Slot(global, 0);
    // Holder has no constructor, so the one call is for the Inner in its slot 1.
    EXPECT_EQ(calls_.calls, (std::vector<RecordingNestedCaller::Call>{{kInnerConstructor, Slot(holder, 1)}}));
    keepPages_ = true;
}

TEST_F(VmPagesFrames, InitialValuesOfUnknownCodesOrOutsideTheGlobalsFail) {
    program_.globals = {Global(VMT_INT), Global(VMT_REF_INT)};
    // In order: an unknown code; index 2 where only globals 0 and 1 exist; an int reference at 1,
    // whose second slot would be 2; a reference to global 9; and a text for global 0, which is an
    // int.
    const SInitialValue bad[] = {{0, VMT_REF_FUNCTION, 0, 0, ""},
                                 {2, VMT_INT, 1, 0, ""},
                                 {1, VMT_REF_INT, 0, 0, ""},
                                 {1, VMT_REF_STRING, 9, 0, ""},
                                 {0, VMT_STRING, 0, 0, "x"}};
    for (const SInitialValue& initial : bad) {
        program_.initialValues = {initial};
        // A new table for each entry keeps one failed case from affecting the next.
        Load(program_);
        ASSERT_TRUE(pages_->CreateGlobalPage());
        ASSERT_TRUE(pages_->InitGlobals(pages_->GetGlobalPageNumber()));
        EXPECT_FALSE(pages_->ApplyGlobalInitialValues(pages_->GetGlobalPageNumber())) << initial.type;
    }
    keepPages_ = true;
}

// Teardown walks backwards, from the last global to the first and from the last array element to
// the first.
TEST_F(VmPagesFrames, EndOfProgramTeardownRunsDestructorsButKeepsEveryPage) {
    program_.globals = {Global(VMT_STRUCT, kInner), Global(VMT_ARRAY_STRUCT, kInner), Global(VMT_STRING)};
    Load(program_);
    ASSERT_TRUE(pages_->CreateGlobalPage());
    int32_t global = pages_->GetGlobalPageNumber();
    ASSERT_TRUE(pages_->InitGlobals(global));
    int32_t array = Slot(global, 1);
    const int32_t dims[] = {2};
    ASSERT_TRUE(pages_->AllocArray(array, dims, true));
    int32_t pagesBefore = pages_->CountPages();
    // Drops the constructor calls made for the global and the two elements, so that only
    // destructors are compared.
    calls_.calls.clear();

    EXPECT_TRUE(pages_->ReleaseGlobalPage());
    EXPECT_EQ(pages_->GetGlobalPageNumber(), -1);
    EXPECT_EQ(pages_->CountPages(), pagesBefore);
    // The slots can still be read through the saved number because the pages stay in the table,
    // although the manager no longer names a global page.
    EXPECT_EQ(calls_.calls, (std::vector<RecordingNestedCaller::Call>{{kInnerDestructor, Slot(array, 1)},
                                                                      {kInnerDestructor, Slot(array, 0)},
                                                                      {kInnerDestructor, Slot(global, 0)}}));
    EXPECT_TRUE(pages_->ReleaseGlobalPage()); // nothing left to do
    keepPages_ = true;
}

} // namespace
