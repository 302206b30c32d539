// Structure instances: construction order, destructors, copies, assignment and swaps.
#include "PageFixture.h"

namespace {

using Call = RecordingNestedCaller::Call;

// These are positions in the structure table that SetUp builds, so both must keep the same order.
enum : int32_t { kInner, kOuter, kBag, kNode };
// The destructors follow their constructors: 11, 21 and 31. The program made in SetUp has no
// function table; the numbers serve to tell the recorded calls apart.
enum : int32_t { kInnerCtor = 10, kInnerDtor, kOuterCtor = 20, kOuterDtor, kBagCtor = 30, kBagDtor };

class VmPagesStruct : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        TestProgram program;
        // Slots follow the member order: an Inner has its int in slot 0 and its string reference
        // in slot 1, an Outer its two Inners in 0 and 1 and its own string in 2, a Bag its array
        // in 0 and its string in 1. A Node holds an array of Nodes, which ends because a new array
        // has no elements yet.
        program.structures = {
            Struct(kInnerCtor, kInnerDtor, {Var(VMT_INT), Var(VMT_REF_STRING)}),
            Struct(kOuterCtor, kOuterDtor,
                   {Var(VMT_STRUCT, kInner), Var(VMT_STRUCT, kInner), Var(VMT_STRING)}),
            Struct(kBagCtor, kBagDtor, {Var(VMT_ARRAY_STRUCT, kInner), Var(VMT_STRING)}),
            Struct(-1, -1, {Var(VMT_INT), Var(VMT_ARRAY_STRUCT, kNode)}),
        };
        Load(program);
    }

    // A failed creation is reported but does not stop the test; the page number is then whatever
    // CreateStruct left, -1 if it set none.
    int32_t Make(int32_t structNumber, bool runConstructors = true) {
        int32_t page = -1;
        EXPECT_TRUE(pages_->CreateStruct(structNumber, page, runConstructors));
        return page;
    }

    // Allocates a single dimension of count elements in an array page that already exists.
    void Alloc(int32_t array, int32_t count) {
        const int32_t dims[] = {count};
        EXPECT_TRUE(pages_->AllocArray(array, dims, true));
    }

    // Points the reference member of an Inner at a string page, with the count it owns.
    void Refer(int32_t inner, int32_t text) {
        // The slot and the count are set separately, so both lines are needed: releasing the Inner
        // later gives back one count of the text, which must have been taken here.
        pages_->SetSlot(inner, 1, text);
        pages_->AddRefPage(text);
    }
};

TEST_F(VmPagesStruct, MembersAreConstructedFirstAndReleasedAfterTheirOwner) {
    int32_t outer = Make(kOuter);
    // The page numbers are read before the release, as the slots cannot be read once the pages are
    // gone.
    int32_t a = Slot(outer, 0), b = Slot(outer, 1);
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kInnerCtor, a}, {kInnerCtor, b}, {kOuterCtor, outer}}));
    calls_.calls.clear();
    EXPECT_TRUE(pages_->ReleasePage(outer));
    // The exact reverse of construction: the owner's destructor still finds its members alive,
    // then the members go from the last slot to the first.
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kOuterDtor, outer}, {kInnerDtor, b}, {kInnerDtor, a}}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VmPagesStruct, WithoutConstructorsNothingRuns) {
    int32_t outer = Make(kOuter, false);
    EXPECT_TRUE(calls_.calls.empty());
    // The member pages exist all the same; leaving out constructors skips the calls, not the
    // building of the tree.
    EXPECT_EQ(Page(Slot(outer, 0)).kind, PAGE_KIND_STRUCT);
    pages_->ReleasePage(outer);
}

TEST_F(VmPagesStruct, StructuresHoldingArraysOfStructuresAreReleasedCompletely) {
    int32_t bag = Make(kBag);
    int32_t items = Slot(bag, 0);
    // Drops the Bag's own constructor call, so that the list below holds just what the allocation
    // causes.
    calls_.calls.clear();
    Alloc(items, 3);
    std::vector<int32_t> elements = {Slot(items, 0), Slot(items, 1), Slot(items, 2)};
    EXPECT_EQ(
        calls_.calls,
        (std::vector<Call>{{kInnerCtor, elements[0]}, {kInnerCtor, elements[1]}, {kInnerCtor, elements[2]}}));
    // Trees of structures through arrays of themselves.
    int32_t root = Make(kNode);
    // The root gets two children, and the second child then gets three of its own: six Nodes in
    // all, on three levels.
    Alloc(Slot(root, 1), 2);
    Alloc(Slot(Slot(Slot(root, 1), 1), 1), 3);
    calls_.calls.clear();

    // The Bag's destructor runs first, then those of the elements from the last index to the
    // first, though the Bag reaches them only through its array.
    EXPECT_TRUE(pages_->ReleasePage(bag));
    EXPECT_EQ(calls_.calls, (std::vector<Call>{{kBagDtor, bag},
                                               {kInnerDtor, elements[2]},
                                               {kInnerDtor, elements[1]},
                                               {kInnerDtor, elements[0]}}));
    // Nodes have neither constructor nor destructor, so the evidence here is the result and the
    // absence of messages.
    EXPECT_TRUE(pages_->ReleasePage(root));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VmPagesStruct, ADestructorThatReleasesItsOwnPageIsStoppedOnce) {
    // The inner release is expected to be refused; the negation turns that refusal into a
    // successful destructor call, so the outer release can go on.
    calls_.behaviour[kInnerDtor] = [&](int32_t page) { return !pages_->ReleasePage(page); };
    int32_t outer = Make(kOuter);
    EXPECT_TRUE(pages_->ReleasePage(outer));
    int destructors = 0;
    for (const Call& call : calls_.calls)
        destructors += call.function == kInnerDtor;
    // One run for each of the two Inners: the nested release does not start the destructor again.
    EXPECT_EQ(destructors, 2);
    // The text says that a destructor was called more than once and that the count of a page being
    // released changed inside it. One such message is expected for each Inner.
    const std::string twice = "Quennic\tデストラクタが２回以上呼び出されました。\\n"
                              "デストラクタ内から解放されるページの参照カウンタが変動しました";
    EXPECT_EQ(Messages(), (std::vector<std::string>{twice, twice}));
}

TEST_F(VmPagesStruct, ADestructorThatTakesACountKeepsItsPage) {
    // The count taken while the destructor runs outlives the release, so the page must stay.
    calls_.behaviour[kInnerDtor] = [&](int32_t page) { return pages_->AddRefPage(page); };
    int32_t inner = Make(kInner);
    int32_t text = NewString("kept?");
    Refer(inner, text);
    // Gives back the count from NewString, which leaves the Inner's reference as the sole owner:
    // the text must vanish when the Inner's members are released.
    pages_->ReleasePage(text);
    EXPECT_TRUE(pages_->ReleasePage(inner));
    ASSERT_NE(pages_->GetPage(inner), nullptr);
    // The one count left is the one the destructor took.
    EXPECT_EQ(Page(inner).refCount, 1);
    EXPECT_EQ(Slot(inner, 1), -1); // its members went all the same
    EXPECT_EQ(pages_->GetPage(text), nullptr);
    // It can never be released again: its destructor has run.
    EXPECT_FALSE(pages_->ReleasePage(inner));
    EXPECT_EQ(Messages().size(), 1u);
    // Since ReleasePage refuses this page from now on, it has to be dropped together with the
    // rest.
    pages_->FreeAllPages();
}

TEST_F(VmPagesStruct, AFailingConstructorFailsTheCreationButGivesThePageBack) {
    // Both Inners are built by the time this constructor fails, so there is a whole tree to give
    // back.
    calls_.behaviour[kOuterCtor] = [](int32_t) { return false; };
    int32_t outer = -1;
    EXPECT_FALSE(pages_->CreateStruct(kOuter, outer, true));
    // The caller gets the page number despite the failure, and with it the duty to release the
    // page.
    ASSERT_NE(outer, -1);
    EXPECT_TRUE(pages_->ReleasePage(outer));
    int32_t none = -1;
    // The table has four structures, so 99 names none: no page is made and the variable keeps its
    // -1.
    EXPECT_FALSE(pages_->CreateStruct(99, none, true));
    EXPECT_EQ(none, -1);
}

TEST_F(VmPagesStruct, AssignmentCopiesIntoOwnPagesAndMovesReferenceCounts) {
    int32_t source = Make(kOuter), destination = Make(kOuter);
    int32_t p = NewString("p"), q = NewString("q");
    // After these two lines p and q have a count of 2 each: one from NewString and one from the
    // reference.
    Refer(Slot(source, 0), p);
    Refer(Slot(destination, 0), q);
    pages_->SetSlot(Slot(source, 1), 0, 42);
    Page(Slot(source, 2)).SetText("name");
    // Remembered to show that a string member held by value is copied as text into the page the
    // destination already has, not by replacing the page.
    int32_t ownName = Slot(destination, 2);

    ASSERT_TRUE(pages_->AssignStruct(destination, source));
    EXPECT_EQ(Slot(destination, 2), ownName);
    EXPECT_EQ(Text(ownName), "name");
    EXPECT_EQ(Slot(Slot(destination, 0), 1), p);
    EXPECT_EQ(Slot(Slot(destination, 1), 0), 42);
    // One count from NewString, one from the source and one from the destination: 2 becomes 3
    // through the assignment.
    EXPECT_EQ(Page(p).refCount, 3);
    EXPECT_EQ(Page(q).refCount, 1); // the destination's old reference is gone

    // A structure assigned to itself keeps its references.
    ASSERT_TRUE(pages_->AssignStruct(source, source));
    EXPECT_EQ(Slot(Slot(source, 0), 1), p);
    EXPECT_EQ(Page(p).refCount, 3);

    // The two structures go first and give back one count of p each, 3 to 1, so the last releases
    // free p and q.
    for (int32_t page : {source, destination, p, q})
        EXPECT_TRUE(pages_->ReleasePage(page));
    // Both page numbers are stale by now, and the assignment has to fail on them.
    EXPECT_FALSE(pages_->AssignStruct(source, destination));
}

TEST_F(VmPagesStruct, AssignmentBetweenStructureTypesIsRefusedAndChangesNothing) {
    int32_t inner = Make(kInner), outer = Make(kOuter);
    int32_t p = NewString("p");
    Refer(Slot(outer, 0), p);
    // The count of p is now 3: its own, the one of the Outer's first Inner and the one of the
    // separate Inner.
    Refer(inner, p);
    pages_->SetSlot(inner, 0, 5);
    // Member page numbers are kept to notice a refused copy that had already replaced a member.
    const int32_t members[] = {Slot(outer, 0), Slot(outer, 1), Slot(outer, 2)};

    // Both directions are tried, as the smaller structure could otherwise pass as a beginning of
    // the larger one, and CopyStructFrom must refuse as well.
    EXPECT_FALSE(pages_->AssignStruct(outer, inner));
    EXPECT_FALSE(pages_->AssignStruct(inner, outer));
    EXPECT_FALSE(pages_->CopyStructFrom(outer, inner));
    for (int32_t index = 0; index < 3; ++index) EXPECT_EQ(Slot(outer, index), members[index]);
    EXPECT_EQ(Slot(inner, 0), 5);
    EXPECT_EQ(Slot(inner, 1), p);
    EXPECT_EQ(Page(p).refCount, 3);

    for (int32_t page : {inner, outer, p})
        EXPECT_TRUE(pages_->ReleasePage(page));
}

TEST_F(VmPagesStruct, CloneIsAnIndependentCopyMadeWithoutConstructors) {
    int32_t bag = Make(kBag);
    Alloc(Slot(bag, 0), 2);
    int32_t firstItem = Slot(Slot(bag, 0), 0);
    pages_->SetSlot(firstItem, 0, 7);
    int32_t p = NewString("p");
    // Raises p to 2; the clone's copy of the reference makes it 3 further down.
    Refer(firstItem, p);
    Page(Slot(bag, 1)).SetText("title");
    calls_.calls.clear();

    int32_t clone = -1;
    ASSERT_TRUE(pages_->CloneStruct(kBag, bag, clone));
    // The clone creates a Bag and two Inners, yet no constructor may run, since the values come
    // from the copy.
    EXPECT_TRUE(calls_.calls.empty());
    int32_t items = Slot(clone, 0);
    // Members held by value get new pages at each level, the array, its elements and the string;
    // the reference inside the element still names the same page p.
    EXPECT_NE(items, Slot(bag, 0));
    EXPECT_TRUE(Page(items).allocated);
    ASSERT_EQ(pages_->GetSlotCount(items), 2);
    EXPECT_NE(Slot(items, 0), firstItem);
    EXPECT_EQ(Slot(Slot(items, 0), 0), 7);
    EXPECT_EQ(Slot(Slot(items, 0), 1), p);
    EXPECT_EQ(Page(p).refCount, 3);
    EXPECT_NE(Slot(clone, 1), Slot(bag, 1));
    EXPECT_EQ(Text(Slot(clone, 1)), "title");

    for (int32_t page : {bag, clone, p})
        EXPECT_TRUE(pages_->ReleasePage(page));
}

TEST_F(VmPagesStruct, CopyingAnUnallocatedArrayMemberEmptiesTheDestination) {
    int32_t source = Make(kBag), destination = Make(kBag);
    // Gives the destination three elements that the assignment must get rid of, because the
    // source's array was never allocated.
    Alloc(Slot(destination, 0), 3);
    ASSERT_TRUE(pages_->AssignStruct(destination, source));
    EXPECT_FALSE(Page(Slot(destination, 0)).allocated);
    // Each Bag is three pages: itself, its array and its string. Two Bags make 6, so the three
    // Inners of the destination are gone.
    EXPECT_EQ(pages_->CountPages(), 6);
    pages_->ReleasePage(source);
    pages_->ReleasePage(destination);
}

TEST_F(VmPagesStruct, SwapsExchangeValuesAndTheirShape) {
    int32_t a = Make(kInner), b = Make(kInner);
    pages_->SetSlot(a, 0, 1);
    pages_->SetSlot(b, 0, 2);
    // The mark is set by hand to show that it travels with the contents of the page in a swap.
    Page(a).destructorRun = true;
    ASSERT_TRUE(pages_->SwapStructs(a, b));
    EXPECT_EQ(Slot(a, 0), 2);
    EXPECT_EQ(Slot(b, 0), 1);
    EXPECT_FALSE(Page(a).destructorRun);
    EXPECT_TRUE(Page(b).destructorRun);
    // A page whose destructor counts as run is refused by ReleasePage, so the mark is taken off
    // before the clean-up below.
    Page(b).destructorRun = false;

    int32_t bag = Make(kBag), other = Make(kBag);
    // The names tell the state before the swap; after it, the page called full is the empty one
    // and the other way round.
    int32_t full = Slot(bag, 0), empty = Slot(other, 0);
    Alloc(full, 2);
    ASSERT_TRUE(pages_->SwapArrays(full, empty));
    EXPECT_FALSE(Page(full).allocated);
    EXPECT_EQ(pages_->GetSlotCount(full), 0);
    EXPECT_TRUE(Page(empty).allocated);
    EXPECT_EQ(Page(empty).dimensionLevel, 0);
    EXPECT_EQ(pages_->GetSlotCount(empty), 2);
    // No page has the number 999, and a swap with a missing page must fail.
    EXPECT_FALSE(pages_->SwapValues(a, 999));

    for (int32_t page : {a, b, bag, other})
        EXPECT_TRUE(pages_->ReleasePage(page));
}

TEST_F(VmPagesStruct, AStructureContainingItselfIsRefusedInsteadOfRecursing) {
    TestProgram program;
    // Structure 0 holds 1 by value and 1 holds 0, so building either would never come to an end.
    // This program takes the place of the one from SetUp.
    program.structures = {Struct(-1, -1, {Var(VMT_INT), Var(VMT_STRUCT, 1)}),
                          Struct(-1, -1, {Var(VMT_STRUCT, 0)})};
    Load(program);
    int32_t page = -1;
    EXPECT_FALSE(pages_->CreateStruct(0, page, true));
    // As with a failing constructor, the page begun is handed out and can be released.
    ASSERT_NE(page, -1);
    EXPECT_TRUE(pages_->ReleasePage(page));
}

} // namespace
