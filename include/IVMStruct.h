// IVMStruct / IVMStruct2 / IVMStruct3: one VM structure, as library functions receive it.
#pragma once

#include <cstdint>

#include "IMemory.h"

// Owned by the VM and valid only during the call that receives it: no identifier, no
// reference count. Other libraries call it by slot, so the order is fixed. Member indices
// are in the structure type's member order.
class IVMStruct {
  public:
    virtual const char* GetName() = 0;
    virtual int32_t GetNumof() = 0;
    virtual int32_t GetType(int32_t index) = 0; // -1 with the VM's message when out of range
    // A scalar member: its 32-bit slot; a string: IString*; a structure: IVMStruct3*;
    // an array: IVMArray2*.
    virtual void* GetValue(int32_t index) = 0;
    virtual bool SetValue(int32_t index, const void* value) = 0;
};

class IVMStruct2 : public IVMStruct {
  public:
    virtual void* GetValueByName(const char* member) = 0;
    virtual bool SetValueByName(const char* member, const void* value) = 0;
    virtual int32_t GetIndex(const char* member) = 0; // -1 when unknown
};

class IVMStruct3 : public IVMStruct2 {
  public:
    virtual bool Copy(IVMStruct3* source) = 0; // both of one structure type
    virtual IMemory* Save() = 0;               // one reference for the caller, or null
    virtual bool Load(const void* data, int32_t size) = 0;
};

// The type code of a structure member.
inline constexpr int32_t kVMTypeStruct = 13;
