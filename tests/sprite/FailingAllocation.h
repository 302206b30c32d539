// The program's operator new, counting its allocations and failing one of them on request.
#pragma once

#include <cstdint>

// Every throwing operator new of the program (the test binary that links
// FailingAllocation.cpp) adds one.
uint64_t HeapAllocations();
// The allocation that many after this call throws std::bad_alloc; every other succeeds.
void FailAllocationAfter(uint64_t allocations);
// No allocation fails.
void FailNoAllocation();
