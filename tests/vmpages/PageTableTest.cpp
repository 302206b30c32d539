// The page table: numbers, the spare pool, counting, release messages and resets.
#include "PageFixture.h"

namespace {

using VmPagesTable = PageTest;

// Freed numbers work as a stack. After releasing 5 and then 9, new pages get 9, then 5, and only
// then the unused number 10.
TEST_F(VmPagesTable, FreedNumbersComeBackLastFreedFirst) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < 10; ++i)
        numbers.push_back(NewString(""));
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(pages_->ReleasePage(5));
    EXPECT_TRUE(pages_->ReleasePage(9));
    EXPECT_EQ(pages_->GetPage(5), nullptr);
    EXPECT_EQ(NewString(""), 9);
    EXPECT_EQ(NewString(""), 5);
    EXPECT_EQ(NewString(""), 10);
    for (int32_t number = 0; number <= 10; ++number)
        EXPECT_TRUE(pages_->ReleasePage(number));
}

TEST_F(VmPagesTable, FreeingAllPagesEmptiesTheTable) {
    for (int i = 0; i < 5; ++i)
        NewString("");
    pages_->ReleasePage(1);
    pages_->FreeAllPages();
    // The numbering starts over too: the next page gets 0, not the 1 that was freed before.
    EXPECT_EQ(pages_->TableSize(), 0);
    EXPECT_EQ(NewString(""), 0);
    pages_->ReleasePage(0);
}

// Of 34 pages, 31 releases give 31 spares and the next gives 32. The 33rd release frees its number
// as well, but its page object is not kept.
TEST_F(VmPagesTable, SparePoolKeepsAtMostThirtyTwoPagesWithTheirBuffers) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < 34; ++i)
        numbers.push_back(NewString(std::string(100, 'x')));
    for (int i = 0; i < 31; ++i)
        pages_->ReleasePage(numbers[i]);
    EXPECT_EQ(pages_->SparePageCount(), 31u);
    pages_->ReleasePage(numbers[31]);
    EXPECT_EQ(pages_->SparePageCount(), 32u);
    pages_->ReleasePage(numbers[32]);
    EXPECT_EQ(pages_->SparePageCount(), 32u);

    // A reused page object is reset but keeps its buffer.
    int32_t reused = -1;
    ASSERT_TRUE(pages_->CreateArrayPage(VMT_ARRAY_INT, -1, reused));
    CMemoryFrame& page = Page(reused);
    EXPECT_EQ(page.kind, PAGE_KIND_ARRAY);
    EXPECT_EQ(page.Size(), 0u);
    // The buffer once held 100 characters and their NUL, hence at least 101 bytes, while the size
    // is back at 0.
    EXPECT_GE(page.Capacity(), 101u);
    EXPECT_EQ(page.refCount, 1);
    EXPECT_FALSE(page.allocated);
    // Making the array took one object out of the pool, from 32 to 31.
    EXPECT_EQ(pages_->SparePageCount(), 31u);
    pages_->ReleasePage(reused);
    pages_->ReleasePage(numbers[33]);
}

// ReleasePage and DecRefPage both lower the count and both free the page when it reaches 0. They
// differ once the count is already 0, which the next test shows.
TEST_F(VmPagesTable, CountsGoUpAndDownAndTheLastReleaseFrees) {
    int32_t page = NewString("a");
    EXPECT_TRUE(pages_->AddRefPage(page));
    EXPECT_TRUE(pages_->ReleasePage(page));
    EXPECT_EQ(Page(page).refCount, 1);
    EXPECT_TRUE(pages_->AddRefPage(page));
    EXPECT_TRUE(pages_->DecRefPage(page));
    EXPECT_EQ(Page(page).refCount, 1);
    EXPECT_TRUE(pages_->DecRefPage(page));
    EXPECT_EQ(pages_->GetPage(page), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VmPagesTable, ReleasingACountOfZeroIsRefusedWithTheCountMessage) {
    int32_t page = NewString("a");
    // TeardownPage lowers the count but leaves the page in the table, which is how a live page
    // with a count of 0 comes about.
    EXPECT_TRUE(pages_->TeardownPage(page)); // down to 0, page kept
    EXPECT_FALSE(pages_->ReleasePage(page));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Quennic\tReleasePage(0)で参照カウンタが【 0 】です"}));
    // The refused release left the count at 0, so this takes it to -1.
    EXPECT_TRUE(pages_->DecRefPage(page)); // quietly below zero
    EXPECT_EQ(Page(page).refCount, -1);
    EXPECT_FALSE(pages_->TeardownPage(page));
    // TeardownPage reports the count after its own decrement, -1 to -2, whereas ReleasePage above
    // reported the 0 it found.
    EXPECT_EQ(Messages().back(), "Quennic\tReleasePage(0)で参照カウンタが【 -2 】です");
    // ReleasePage refuses a page in this state, so the table is emptied as a whole to satisfy
    // TearDown.
    pages_->FreeAllPages();
}

TEST_F(VmPagesTable, NumbersThatNameNoPageAreRefused) {
    int32_t page = NewString("a");
    pages_->ReleasePage(NewString("b")); // page 1 is free now
    // Page "a" is 0. The bad numbers are one below the range, the freed 1, the first number past
    // the table and one far beyond it.
    for (int32_t bad : {-1, 1, 2, 1000}) {
        int32_t value = 0;
        EXPECT_EQ(pages_->GetPage(bad), nullptr) << bad;
        EXPECT_FALSE(pages_->AddRefPage(bad)) << bad;
        EXPECT_FALSE(pages_->DecRefPage(bad)) << bad;
        EXPECT_FALSE(pages_->ReleasePage(bad)) << bad;
        EXPECT_FALSE(pages_->ReleaseSlots(bad)) << bad;
        EXPECT_FALSE(pages_->TeardownPage(bad)) << bad;
        EXPECT_EQ(pages_->GetSlotCount(bad), -1) << bad;
        EXPECT_FALSE(pages_->GetSlot(bad, 0, value)) << bad;
        EXPECT_FALSE(pages_->SetSlot(bad, 0, 1)) << bad;
        EXPECT_FALSE(pages_->IsArrayPage(bad)) << bad;
    }
    EXPECT_EQ(pages_->CountPages(), 1);
    // Unlike a count of zero, a number without a page is refused without a message box.
    EXPECT_TRUE(Messages().empty());
    pages_->ReleasePage(page);
}

TEST_F(VmPagesTable, SlotPairStopsAtTheEndOfThePage) {
    int32_t array = -1;
    ASSERT_TRUE(pages_->CreateArrayPage(VMT_ARRAY_INT, -1, array));
    int32_t dims[] = {2};
    ASSERT_TRUE(pages_->AllocArray(array, dims, true));
    EXPECT_TRUE(pages_->IsArrayPage(array));
    EXPECT_TRUE(pages_->SetSlotPair(array, 0, 7, 8));
    // The pair would go to slots 1 and 2, but the array has only 0 and 1. The 9 is written, the 10
    // is not, and the call returns false.
    EXPECT_FALSE(pages_->SetSlotPair(array, 1, 9, 10));
    EXPECT_EQ(Slot(array, 0), 7);
    EXPECT_EQ(Slot(array, 1), 9); // the first write stays
    int32_t value;
    EXPECT_FALSE(pages_->GetSlot(array, 2, value));
    EXPECT_FALSE(pages_->SetSlot(array, -1, 0));
    pages_->ReleasePage(array);
}

TEST_F(VmPagesTable, ResetReferencesEmptiesReferenceVariablesAndSetsEveryCountToOne) {
    TestProgram program;
    SFunction function;
    // The int at slot 1 serves as the index half of the int reference at slot 0. It is a plain
    // number to the reset and must survive it.
    function.variables = {Var(VMT_REF_INT), Var(VMT_INT), Var(VMT_REF_STRING), Var(VMT_STRING)};
    program.functions.push_back(function);
    program.structures.push_back(Struct(-1, -1, {Var(VMT_REF_STRUCT), Var(VMT_INT)}));
    Load(program);

    int32_t target = NewString("held");
    int32_t local = -1;
    ASSERT_NE(pages_->CreateLocalPage(image_.Functions()[0], local), nullptr);
    int32_t object = -1;
    ASSERT_TRUE(pages_->CreateStruct(0, object, true));
    pages_->SetSlotPair(local, 0, target, 3);
    pages_->SetSlot(local, 2, target);
    pages_->SetSlot(object, 0, target);
    pages_->SetSlot(object, 1, 42);
    // One count for the page itself and one for each of the three references stored above.
    Page(target).refCount = 4;
    pages_->AddRefPage(object);

    EXPECT_TRUE(pages_->ResetReferences());
    EXPECT_EQ(Slot(local, 0), -1);
    EXPECT_EQ(Slot(local, 1), 3);
    EXPECT_EQ(Slot(local, 2), -1);
    EXPECT_EQ(Slot(object, 0), -1);
    EXPECT_EQ(Slot(object, 1), 42);
    // The string in slot 3 is owned by the local, not referred to, so its slot keeps the page
    // number while the references become -1.
    for (int32_t page : {target, local, object, Slot(local, 3)})
        EXPECT_EQ(Page(page).refCount, 1) << page;

    // With every reference emptied and each count at 1, one release per page is enough to leave
    // the table empty.
    pages_->ReleasePage(local);
    pages_->ReleasePage(object);
    pages_->ReleasePage(target);
}

TEST_F(VmPagesTable, ResetReferencesRefusesAPageWithoutAnOwner) {
    int32_t global = -1;
    ASSERT_TRUE(pages_->CreateGlobalPage());
    global = pages_->GetGlobalPageNumber();
    // The owner tells which variables a page holds, and 99 matches nothing in this empty program,
    // so the reset cannot tell which slots are references.
    Page(global).owner = 99;
    EXPECT_FALSE(pages_->ResetReferences());
    pages_->FreeAllPages();
}

} // namespace
