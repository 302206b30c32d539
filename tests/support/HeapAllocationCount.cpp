// Replaces the program's operator new and delete with ones that count the allocations and
// fail the one asked for.
#include "HeapAllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
uint64_t allocations = 0;
// The number, counted from 0, of the allocation that is to fail; the largest value stands for
// none.
uint64_t failing = UINT64_MAX;

void* Allocate(std::size_t size) {
    // The count before this allocation is compared. With 10 made so far, FailAllocationAfter(2)
    // sets failing to 12: two more succeed and the third throws. The count moves on even then, so
    // a retry succeeds.
    if (allocations++ == failing) throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory, so at least one byte is
    // asked for.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// Never compares with failing: if the chosen number falls on a non-throwing allocation, nothing
// fails.
void* AllocateOrNull(std::size_t size) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
} // namespace

uint64_t HeapAllocations() {
    return allocations;
}
void FailAllocationAfter(uint64_t later) {
    failing = allocations + later;
}
void FailNoAllocation() {
    failing = UINT64_MAX;
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
