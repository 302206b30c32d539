// The count of heap allocations made through operator new in this test program.
#pragma once

#include <cstdint>

// Every operator new of the program (the test binary that links HeapAllocationCount.cpp)
// adds one.
uint64_t HeapAllocations();
