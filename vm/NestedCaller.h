// INestedCaller: how the page table runs structure constructors and destructors.
#pragma once

#include <cstdint>

// Implemented by the interpreter: runs a function on a structure page to its end, from
// inside the current instruction, and comes back.
class INestedCaller {
public:
    // Runs function `function` with `objectPage` as its object; false when the call could
    // not be made or failed.
    virtual bool CallNested(int32_t function, int32_t objectPage) = 0;
};
