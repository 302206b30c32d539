// The VM's debugger interfaces: their identifiers, handed out only when the code file's
// key equals the debug file's.
#pragma once

#include "IMemory.h"
#include "Interface.h"

// {4CD9EBA2-DE24-462C-AA48-8D73EA5E55ED}
inline constexpr GUID IID_IVMDebugPage = {
    0x4CD9EBA2, 0xDE24, 0x462C, {0xAA, 0x48, 0x8D, 0x73, 0xEA, 0x5E, 0x55, 0xED}};
// {C32436B0-82EA-481E-B434-E06B59D6432F}: the IVMDebugPage object and its whole slot table.
inline constexpr GUID IID_IVMDebugPage2 = {
    0xC32436B0, 0x82EA, 0x481E, {0xB4, 0x34, 0xE0, 0x6B, 0x59, 0xD6, 0x43, 0x2F}};
// {C005D7FC-F815-4D2B-9B6A-575EFABE1C9F}
inline constexpr GUID IID_IVMDebug = {
    0xC005D7FC, 0xF815, 0x4D2B, {0x9B, 0x6A, 0x57, 0x5E, 0xFA, 0xBE, 0x1C, 0x9F}};
// {EF95E861-D06A-4BA5-88B2-B00E73A8131E}
inline constexpr GUID IID_IVMDebugQvbFile = {
    0xEF95E861, 0xD06A, 0x4BA5, {0x88, 0xB2, 0xB0, 0x0E, 0x73, 0xA8, 0x13, 0x1E}};

// Borrowed from the VM, not reference-counted; other libraries call them by slot, so the
// order is fixed. Page numbers and function numbers are signed; -1 means none.
class IVMDebugPage {
  public:
    virtual int32_t GetPageNumof() = 0;
    virtual IMemory* GetPageMemory(int32_t page) = 0;
    virtual int32_t GetLocalPage() = 0;
    virtual int32_t GetCurrentPage() = 0;
    virtual int32_t GetThisPage() = 0;
    virtual int32_t GetPageKind(int32_t page) = 0;
    virtual int32_t GetPageOwner(int32_t page) = 0; // a local frame's function number
    virtual int32_t GetPageStructNum(int32_t page) = 0;
    virtual int32_t GetGlobalPage() = 0;
    virtual int32_t GetArrayDepth(int32_t page) = 0;
    virtual int32_t GetArrayType(int32_t page) = 0;
    virtual int32_t GetStackDepth() = 0;               // entries, the bottom marker included
    virtual int32_t GetStackPage(int32_t depth) = 0;   // 0 is the running function
    virtual int32_t GetArrayStructNum(int32_t page) = 0;
    virtual int32_t GetRefCount(int32_t page) = 0;
};

class IVMDebug {
  public:
    virtual int32_t GetIP() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Step() = 0;
};

// Texts are CP932 and null when the number is out of range.
class IVMDebugQvbFile {
  public:
    virtual const char* GetFuncName(int32_t function) = 0;
    virtual const char* GetStructName(int32_t structure) = 0;
    virtual int32_t GetLocalNumof(int32_t function) = 0;
    virtual int32_t GetLocalType(int32_t function, int32_t index) = 0;
    virtual const char* GetLocalName(int32_t function, int32_t index) = 0;
    virtual int32_t GetGlobalNumof() = 0;
    virtual int32_t GetGlobalType(int32_t index) = 0;
    virtual const char* GetGlobalName(int32_t index) = 0;
    virtual int32_t GetMemberNumof(int32_t structure) = 0;
    virtual int32_t GetMemberType(int32_t structure, int32_t index) = 0;
    virtual const char* GetMemberName(int32_t structure, int32_t index) = 0;
};
