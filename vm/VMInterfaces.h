// The machine-wide interfaces the VM hands to other libraries through IVM::GetInterface.
#pragma once

#include <cstdint>

#include "IErrorMsgBox.h"
#include "IVMDebug.h"
#include "IVMGameMsg.h"
#include "IVMGlobal.h"
#include "Interface.h"

// None of these is reference-counted: the pointers are borrowed from the VM and stay
// valid while the VM library is loaded (IVMGlobal: while the globals exist).

// {F181CBFB-6FD4-4E3C-8338-C90C7E700E39}
inline constexpr GUID IID_IVMPeekLock = {
    0xF181CBFB, 0x6FD4, 0x4E3C, {0x83, 0x38, 0xC9, 0x0C, 0x7E, 0x70, 0x0E, 0x39}};
// {AE3FF233-3402-4D32-9FD3-6B13A5D46EE5}
inline constexpr GUID IID_IVMFuncList = {
    0xAE3FF233, 0x3402, 0x4D32, {0x9F, 0xD3, 0x6B, 0x13, 0xA5, 0xD4, 0x6E, 0xE5}};
// {C9EB442C-0BBD-4431-BCAE-9C5423A66D61}
inline constexpr GUID IID_IVMSetTraceCallback = {
    0xC9EB442C, 0x0BBD, 0x4431, {0xBC, 0xAE, 0x9C, 0x54, 0x23, 0xA6, 0x6D, 0x61}};
// {22110FAF-901B-46D6-9A8B-FB12A3FFAD4E}
inline constexpr GUID IID_IOutputIDE = {
    0x22110FAF, 0x901B, 0x46D6, {0x9A, 0x8B, 0xFB, 0x12, 0xA3, 0xFF, 0xAD, 0x4E}};

// The development output channel: in debug mode a text goes to the development
// environment that started the host (or to the debugger output); otherwise nowhere.
class IOutputIDE {
  public:
    virtual void Output(const char* text) = 0; // CP932
};

// Keeps the halted machine's loop from pumping window messages while the count is above 0.
class IVMPeekLock {
  public:
    virtual int32_t Lock() = 0;   // the new count
    virtual int32_t Unlock() = 0; // the new count, never below 0
};

// The function names of the code file, index = function number.
class IVMFuncList {
  public:
    virtual int32_t GetNumof() = 0;
    virtual const char* GetName(int32_t index) = 0;
    virtual int32_t GetIndex(const char* name) = 0; // -1 when no function has the name
};

// Implemented by a debugger; called by the halted machine's loop after every pass.
class IVMTraceCallback {
  public:
    virtual bool Trace(int32_t codeOffset) = 0;
};

class IVMSetTraceCallback {
  public:
    // Non-null: installs it and, in debug mode, halts a running machine; answers whether
    // the machine is in debug mode. Null: back to the do-nothing callback, non-zero.
    virtual int32_t SetTraceCallback(IVMTraceCallback* callback) = 0;
};
