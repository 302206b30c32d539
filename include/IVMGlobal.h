// IVMGlobal: the running program's global variables, as the VM hands them to other libraries.
#pragma once

#include <cstdint>

#include "Interface.h"

// {10829C73-33E3-423B-BFBB-1592D483D9F4}
inline constexpr GUID IID_IVMGlobal = {
    0x10829C73, 0x33E3, 0x423B, {0xBF, 0xBB, 0x15, 0x92, 0xD4, 0x83, 0xD9, 0xF4}};

// By slot index of the globals' page. Borrowed, not reference-counted; valid while the
// globals exist.
class IVMGlobal {
  public:
    virtual const char* GetName(int32_t index) = 0;
    virtual int32_t GetNumof() = 0;
    virtual int32_t GetType(int32_t index) = 0;
    // A scalar: its 32-bit slot; a string: IString*; a structure: IVMStruct3*; an array: IVMArray2*.
    virtual void* GetValue(int32_t index) = 0;
    virtual bool SetValue(int32_t index, void* value) = 0;
};
