// The machine-wide interfaces the VM hands to other libraries through IVM::GetInterface.
#pragma once

#include <cstdint>

#include "Interface.h"

// None of these is reference-counted: the pointers are borrowed from the VM and stay
// valid while the VM library is loaded (IVMGlobal: while the globals exist).

// {10829C73-33E3-423B-BFBB-1592D483D9F4}
inline constexpr GUID IID_IVMGlobal = {
    0x10829C73, 0x33E3, 0x423B, {0xBF, 0xBB, 0x15, 0x92, 0xD4, 0x83, 0xD9, 0xF4}};
// {87BCFA9C-1BD0-4D1C-B07A-F0F2954CAB81}
inline constexpr GUID IID_IVMGameMsg = {
    0x87BCFA9C, 0x1BD0, 0x4D1C, {0xB0, 0x7A, 0xF0, 0xF2, 0x95, 0x4C, 0xAB, 0x81}};
// {F181CBFB-6FD4-4E3C-8338-C90C7E700E39}
inline constexpr GUID IID_IVMPeekLock = {
    0xF181CBFB, 0x6FD4, 0x4E3C, {0x83, 0x38, 0xC9, 0x0C, 0x7E, 0x70, 0x0E, 0x39}};
// {AE3FF233-3402-4D32-9FD3-6B13A5D46EE5}
inline constexpr GUID IID_IVMFuncList = {
    0xAE3FF233, 0x3402, 0x4D32, {0x9F, 0xD3, 0x6B, 0x13, 0xA5, 0xD4, 0x6E, 0xE5}};
// {C9EB442C-0BBD-4431-BCAE-9C5423A66D61}
inline constexpr GUID IID_IVMSetTraceCallback = {
    0xC9EB442C, 0x0BBD, 0x4431, {0xBC, 0xAE, 0x9C, 0x54, 0x23, 0xA6, 0x6D, 0x61}};
// {1B78EBFF-C05F-4298-BB76-8C3517E9C91B}
inline constexpr GUID IID_IErrorMsgBox = {
    0x1B78EBFF, 0xC05F, 0x4298, {0xBB, 0x76, 0x8C, 0x35, 0x17, 0xE9, 0xC9, 0x1B}};
// {22110FAF-901B-46D6-9A8B-FB12A3FFAD4E}
inline constexpr GUID IID_IOutputIDE = {
    0x22110FAF, 0x901B, 0x46D6, {0x9A, 0x8B, 0xFB, 0x12, 0xA3, 0xFF, 0xAD, 0x4E}};
// Debugger interfaces, handed out only when the code file's key equals the debug file's.
// {4CD9EBA2-DE24-462C-AA48-8D73EA5E55ED}
inline constexpr GUID IID_IVMDebugPage = {
    0x4CD9EBA2, 0xDE24, 0x462C, {0xAA, 0x48, 0x8D, 0x73, 0xEA, 0x5E, 0x55, 0xED}};
// {C32436B0-82EA-481E-B434-E06B59D6432F}
inline constexpr GUID IID_IVMDebugPage2 = {
    0xC32436B0, 0x82EA, 0x481E, {0xB4, 0x34, 0xE0, 0x6B, 0x59, 0xD6, 0x43, 0x2F}};
// {C005D7FC-F815-4D2B-9B6A-575EFABE1C9F}
inline constexpr GUID IID_IVMDebug = {
    0xC005D7FC, 0xF815, 0x4D2B, {0x9B, 0x6A, 0x57, 0x5E, 0xFA, 0xBE, 0x1C, 0x9F}};
// {EF95E861-D06A-4BA5-88B2-B00E73A8131E}
inline constexpr GUID IID_IVMDebugQvbFile = {
    0xEF95E861, 0xD06A, 0x4BA5, {0x88, 0xB2, 0xB0, 0x0E, 0x73, 0xA8, 0x13, 0x1E}};

// The global variables of the running program, by slot index of the globals' page.
class IVMGlobal {
  public:
    virtual const char* GetName(int32_t index) = 0;
    virtual int32_t GetNumof() = 0;
    virtual int32_t GetType(int32_t index) = 0;
    virtual void* GetValue(int32_t index) = 0;
    virtual bool SetValue(int32_t index, void* value) = 0;
};

// The code file's game messages.
class IVMGameMsg {
  public:
    virtual int32_t GetNumof() = 0;
    virtual const char* Get(int32_t index) = 0; // null for an index not below the count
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

// The continuable run-time error, raised by other libraries.
class IErrorMsgBox {
  public:
    // Shows the CP932 text unchanged: 1 when the dialog was shown, 0 when nothing runs or
    // the error is skipped at this instruction.
    virtual int32_t Show(const char* text) = 0;
};
