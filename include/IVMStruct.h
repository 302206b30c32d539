// IVMStruct / IVMStruct2 / IVMStruct3: a VM structure as library functions receive it.
#pragma once

#include <cstdint>

#include "IMemory.h"

// Owned by the VM and valid only during the call that receives it: no identifier, no
// reference count. Other libraries call it by slot, so the order is fixed.
class IVMStruct {
  public:
    virtual const char* GetName() = 0;
    virtual int32_t GetNumof() = 0;
    virtual int32_t GetType(int32_t index) = 0; // -1, with the VM's message, out of range
    // An int or float member: its 32-bit slot; a structure member: its IVMStruct3.
    virtual void* GetValue(int32_t index) = 0;
    virtual bool SetValue(int32_t index, const void* value) = 0;
};

class IVMStruct2 : public IVMStruct {
  public:
    virtual void* GetValueByName(const char* member) = 0;
    virtual bool SetValueByName(const char* member, const void* value) = 0;
    virtual int32_t GetIndex(const char* member) = 0;
};

class IVMStruct3 : public IVMStruct2 {
  public:
    virtual bool Copy(IVMStruct3* source) = 0;
    virtual IMemory* Save() = 0; // one reference for the caller, or null
    virtual bool Load(const void* data, int32_t size) = 0;
};

// The type code of a structure member.
inline constexpr int32_t kVMTypeStruct = 13;
