// The program's operator new, counting its allocations and failing one of them on request.
// Not part of test_support: only the test programs that list HeapAllocationCount.cpp among
// their sources get the replacement, so that it touches no other test.
#pragma once

#include <cstdint>

// Every operator new of the program adds one, the non-throwing forms too.
uint64_t HeapAllocations();
// The throwing allocation that many allocations after this call throws std::bad_alloc;
// every other succeeds.
void FailAllocationAfter(uint64_t allocations);
// No allocation fails.
void FailNoAllocation();
