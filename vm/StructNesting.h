// The load-time check that no structure contains itself by value.
#pragma once

#include <cstdint>
#include <vector>

struct SStructure;

// A structure member of structure type is made with its owner, so a structure that
// contains itself, directly or through members, could never be made. Gives the number
// of one structure on such a cycle, or -1 when every structure can be made. Arrays of
// structures do not count: their elements are made only when the array is allocated.
int32_t FindSelfContainingStruct(const std::vector<SStructure>& structures);
