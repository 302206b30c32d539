// CIMemory, CRecycleMemoryWrapper, IntArray and VMStack.
#include "ByteReader.h"
#include "ByteWriter.h"
#include "HeapMemory.h"
#include "IntArray.h"
#include "MemoryFrame.h"
#include "RecycleMemoryWrapper.h"
#include "VMStack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing::ElementsAre;

// Growth adds the requested size to the old capacity: Alloc(10) gives 0 + 10 = 10, and the later
// Resize(10) gives 10 + 10 = 20. A smaller request changes only the size.
TEST(VmFileHeapMemory, AllocAndResizeGrowByTheRequest) {
    CIMemory* memory = new CIMemory;
    ASSERT_TRUE(memory->Alloc(10));
    EXPECT_EQ(memory->GetSize(), 10);
    EXPECT_EQ(memory->Capacity(), 10u);
    std::memcpy(memory->GetBuffer(), "0123456789", 10);
    ASSERT_TRUE(memory->Resize(4));
    EXPECT_EQ(memory->GetSize(), 4);
    EXPECT_EQ(memory->Capacity(), 10u);
    ASSERT_TRUE(memory->Resize(10)); // a request equal to the capacity grows it
    EXPECT_EQ(memory->Capacity(), 20u);
    // All ten old bytes are compared although the size had been cut to 4, so growing has to carry
    // over more than the bytes in use.
    EXPECT_EQ(std::memcmp(memory->GetBuffer(), "0123456789", 10), 0);
    EXPECT_FALSE(memory->Resize(-1));
    EXPECT_EQ(memory->GetSize(), 10);
    memory->Clear();
    EXPECT_EQ(memory->GetSize(), 0);
    EXPECT_NE(memory->GetBuffer(), nullptr);
    // The object starts with one reference, so AddRef answers 2 and the second Release deletes it.
    // That is why the test has no delete and must not touch the pointer afterwards.
    EXPECT_EQ(memory->AddRef(), 2);
    EXPECT_EQ(memory->Release(), 1);
    EXPECT_EQ(memory->Release(), 0); // deleted (the sanitizer build checks it)
}

// The wrapper keeps no size of its own: resizing it resizes the page, and the page must outlive
// it. Six bytes hold the five letters of "hello" and its closing zero.
TEST(VmFileHeapMemory, RecycleWrapperViewsThePageAndNeverDeletes) {
    CMemoryFrame page(PAGE_KIND_STRING);
    CRecycleMemoryWrapper wrapper(page);
    ASSERT_TRUE(wrapper.Resize(6));
    std::memcpy(wrapper.GetBuffer(), "hello", 6);
    EXPECT_EQ(page.Size(), 6u);
    EXPECT_EQ(page.GetText(), "hello");
    EXPECT_EQ(wrapper.GetSize(), 6);
    EXPECT_FALSE(wrapper.Resize(-1));
    EXPECT_EQ(page.Size(), 6u);
    EXPECT_FALSE(wrapper.Alloc(-1)); // empties the page first
    EXPECT_EQ(page.Size(), 0u);
    // The wrapper lives on the stack, so a Release that deleted it would be fatal. The calls leave
    // no count behind, since AddRef still answers 1 after three of them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wrapper.Release(), 0);
    EXPECT_EQ(wrapper.AddRef(), 1);
    ASSERT_TRUE(wrapper.Alloc(2));
    EXPECT_EQ(wrapper.GetSize(), 2);
    wrapper.Clear();
    EXPECT_EQ(page.Size(), 0u);
}

// The capacity grows to the old capacity plus the count needed: 0 + 1 = 1, then 1 + 2 = 3, and for
// SetCount(10) 3 + 10 = 13.
TEST(VmFileIntArray, GrowthAndBoundedStores) {
    IntArray array;
    ASSERT_TRUE(array.Push(5));
    EXPECT_EQ(array.Capacity(), 1);
    ASSERT_TRUE(array.Push(6));
    EXPECT_EQ(array.Capacity(), 3);
    EXPECT_TRUE(array.Store(1, 9));
    // Stores are bounded by the count, not the capacity: index 2 lies within the capacity of 3 but
    // is past the two entries.
    EXPECT_FALSE(array.Store(2, 9));
    EXPECT_FALSE(array.Store(-1, 9));
    EXPECT_EQ(array[0], 5);
    EXPECT_EQ(array[1], 9);
    ASSERT_TRUE(array.SetCount(10));
    EXPECT_EQ(array.Count(), 10);
    EXPECT_EQ(array.Capacity(), 13);
    EXPECT_EQ(array[1], 9);
    array.Free();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Items(), nullptr);
}

TEST(VmFileVMStack, WriteReadAndCopy) {
    VMStack stack;
    for (int32_t value : {7, -1, 300}) ASSERT_TRUE(stack.Push(value));
    CByteWriter writer;
    ASSERT_TRUE(stack.Write(writer));
    // The count comes first, then the entries from the bottom up, each as four little-endian
    // bytes. 300 is 0x012C and so becomes 2C 01 00 00.
    EXPECT_THAT(std::vector<uint8_t>(writer.Data(), writer.Data() + writer.Length()),
                ElementsAre(3, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0));

    CByteReader reader;
    ASSERT_TRUE(reader.Assign(writer.Length(), writer.Data()));
    VMStack restored;
    ASSERT_TRUE(restored.Read(reader));
    EXPECT_EQ(restored.Count(), 3);
    EXPECT_EQ(restored.Top(), 300);

    VMStack copy;
    restored.CopyTo(copy);
    int32_t value;
    ASSERT_TRUE(copy.Pop(value));
    EXPECT_EQ(value, 300);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1], -1);
}

// A refused Read must leave the stack as it was, so the data has to be checked before the old
// entries are replaced. The entry pushed here shows it after both attempts.
TEST(VmFileVMStack, ShortOrOversizedDataIsRefused) {
    VMStack stack;
    ASSERT_TRUE(stack.Push(1));
    const uint8_t shortData[] = {2, 0, 0, 0, 9, 0, 0, 0}; // claims two entries, holds one
    const uint8_t tooMany[] = {0x01, 0x01, 0, 0};          // 257 entries
    for (const auto& [bytes, size] : {std::pair{shortData, sizeof shortData}, std::pair{tooMany, sizeof tooMany}}) {
        CByteReader reader;
        ASSERT_TRUE(reader.Assign(static_cast<int32_t>(size), bytes));
        EXPECT_FALSE(stack.Read(reader));
        EXPECT_EQ(stack.Count(), 1);
        EXPECT_EQ(stack.Top(), 1);
    }
    // One entry is already there, so counting from 1 fills the stack to exactly kCapacity, and the
    // next Push must fail.
    for (int i = 1; i < VMStack::kCapacity; ++i) ASSERT_TRUE(stack.Push(i));
    EXPECT_FALSE(stack.Push(0));
}

} // namespace
