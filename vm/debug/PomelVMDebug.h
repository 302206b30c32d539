// CPomelVMDebug: the debugger interfaces over the running machine (pages and call stack,
// the debug loop's flags, the code file's symbols) and their lookup by identifier.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "IVMDebug.h"
#include "RecycleMemoryWrapper.h"

class CPomelVM;

// A member of the machine, living as long as it: the pointers handed out stay valid across
// programs loaded into the same machine, and what they show is the program loaded now.
// None of the three is reference-counted. Every answer is read from the machine when asked
// (the page table, the call-frame records, the program image), so nothing here slows the
// machine down while no debugger asks.
class CPomelVMDebug {
  public:
    explicit CPomelVMDebug(CPomelVM& vm) : vm_(vm) {}
    CPomelVMDebug(const CPomelVMDebug&) = delete;
    CPomelVMDebug& operator=(const CPomelVMDebug&) = delete;

    // The object for IVMDebug, IVMDebugPage, IVMDebugPage2 or IVMDebugQvbFile, else null
    // (a null identifier too). No key test: the callers gate it.
    void* GetInterface(const GUID* iid);

    // Pages are absent when the number names no page in use (negative, beyond the table,
    // or a free number): -1 then, unless the slot says otherwise.
    struct SVMDebugPage final : IVMDebugPage {
        explicit SVMDebugPage(CPomelVMDebug& owner) : owner(owner) {}
        int32_t GetPageNumof() override;
        IMemory* GetPageMemory(int32_t page) override;
        int32_t GetLocalPage() override;
        int32_t GetCurrentPage() override;
        int32_t GetThisPage() override;
        int32_t GetPageKind(int32_t page) override;
        int32_t GetPageOwner(int32_t page) override;
        int32_t GetPageStructNum(int32_t page) override;
        int32_t GetGlobalPage() override;
        int32_t GetArrayDepth(int32_t page) override;
        int32_t GetArrayType(int32_t page) override;
        int32_t GetStackDepth() override;
        int32_t GetStackPage(int32_t depth) override;
        int32_t GetArrayStructNum(int32_t page) override;
        int32_t GetRefCount(int32_t page) override;
        CPomelVMDebug& owner;
    };

    // The flags the halted machine's debug loop reads; the running loop ignores them.
    struct SVMDebug final : IVMDebug {
        explicit SVMDebug(CPomelVMDebug& owner) : owner(owner) {}
        int32_t GetIP() override;
        void Pause() override;
        void Resume() override;
        void Step() override;
        CPomelVMDebug& owner;
    };

    // Texts point into the program image and stay valid while it is loaded.
    struct SVMDebugQvbfile final : IVMDebugQvbFile {
        explicit SVMDebugQvbfile(CPomelVMDebug& owner) : owner(owner) {}
        const char* GetFuncName(int32_t function) override;
        const char* GetStructName(int32_t structure) override;
        int32_t GetLocalNumof(int32_t function) override;
        int32_t GetLocalType(int32_t function, int32_t index) override;
        const char* GetLocalName(int32_t function, int32_t index) override;
        int32_t GetGlobalNumof() override;
        int32_t GetGlobalType(int32_t index) override;
        const char* GetGlobalName(int32_t index) override;
        int32_t GetMemberNumof(int32_t structure) override;
        int32_t GetMemberType(int32_t structure, int32_t index) override;
        const char* GetMemberName(int32_t structure, int32_t index) override;
        CPomelVMDebug& owner;
    };

    SVMDebugPage& Page() { return page_; }
    SVMDebugQvbfile& QvbFile() { return qvbFile_; }
    CPomelVM& Machine() { return vm_; }

    // The memory view of a page in use, made on the first request. It belongs to the page
    // table's entry, which never moves: a debugger that keeps it past the page's life
    // reaches whatever page the entry holds next, never freed memory.
    IMemory* PageMemory(int32_t page);

  private:
    CPomelVM& vm_;
    SVMDebugPage page_{*this};
    SVMDebug debug_{*this};
    SVMDebugQvbfile qvbFile_{*this};
    std::vector<std::unique_ptr<CRecycleMemoryWrapper>> memoryByEntry_;
};
