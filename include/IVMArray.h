// IVMArray / IVMArray2: one dimension level of a VM array, as library functions receive it.
#pragma once

#include <cstdint>

#include "IMemory.h"

// Owned by the VM and valid only during the call that receives it: no identifier, no
// reference count. Other libraries call it by slot, so the order is fixed.
class IVMArray {
  public:
    virtual int32_t GetElementType() = 0;      // 10 for the elements of an int array
    virtual const char* GetStructName() = 0;   // the element structure's name, or null
    virtual int32_t GetNumof() = 0;            // elements of this level, 0 when not allocated
    virtual int32_t GetRank() = 0;             // dimensions from this level down
    virtual void* GetValue(int32_t index) = 0; // an int array: the element's 32-bit slot
    // Stores the 32-bit word `value` points at; false when refused.
    virtual bool SetValue(int32_t index, const void* value) = 0;
    virtual bool Alloc(const int32_t* dims, int32_t count) = 0;
    virtual bool Realloc(const int32_t* dims, int32_t count) = 0;
    virtual bool Free() = 0;
};

class IVMArray2 : public IVMArray {
  public:
    virtual IMemory* Save() = 0; // one reference for the caller, or null
    virtual bool Load(const void* data, int32_t size) = 0;
};

// The element type code of an int array's elements.
inline constexpr int32_t kVMTypeInt = 10;
