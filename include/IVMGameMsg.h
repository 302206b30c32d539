// IVMGameMsg: the code file's game messages, as the VM hands them to other libraries.
#pragma once

#include <cstdint>

#include "Interface.h"

// {87BCFA9C-1BD0-4D1C-B07A-F0F2954CAB81}
inline constexpr GUID IID_IVMGameMsg = {
    0x87BCFA9C, 0x1BD0, 0x4D1C, {0xB0, 0x7A, 0xF0, 0xF2, 0x95, 0x4C, 0xAB, 0x81}};

// Borrowed from the VM, not reference-counted; valid while the VM library is loaded.
class IVMGameMsg {
  public:
    virtual int32_t GetNumof() = 0;
    virtual const char* Get(int32_t index) = 0; // null for an index not below the count
};
