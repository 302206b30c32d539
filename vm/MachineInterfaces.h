// The VM's objects behind the machine-wide interfaces: globals, game messages, peek lock,
// function list, trace callback and the error box.
#pragma once

#include <cstdint>

#include "VMInterfaces.h"

class CLibraryObjects;
class CMemoryFrameManager;
class CPomelVM;
class CProgramImage;

// A view of the globals' page; lives as long as that page.
class CVMGlobalWrapper final : public IVMGlobal {
  public:
    CVMGlobalWrapper(CLibraryObjects& objects, int32_t page);
    int32_t Page() const { return page_; }

    const char* GetName(int32_t index) override;
    int32_t GetNumof() override;
    int32_t GetType(int32_t index) override;
    void* GetValue(int32_t index) override;
    bool SetValue(int32_t index, void* value) override;

  private:
    bool HasType(int32_t index) const;

    CLibraryObjects& objects_;
    CMemoryFrameManager& pages_;
    const CProgramImage& image_;
    int32_t page_;
};

class CVMGameMsg final : public IVMGameMsg {
  public:
    explicit CVMGameMsg(const CProgramImage& image) : image_(image) {}
    int32_t GetNumof() override;
    const char* Get(int32_t index) override;

  private:
    const CProgramImage& image_;
};

class CVMPeekLock final : public IVMPeekLock {
  public:
    int32_t Lock() override { return ++count_; }
    int32_t Unlock() override {
        if (--count_ < 0) count_ = 0;
        return count_;
    }
    int32_t Count() const { return count_; }
    void Clear() { count_ = 0; }

  private:
    int32_t count_ = 0;
};

// The program image's function list as the interface.
class CVMFuncListInterface final : public IVMFuncList {
  public:
    explicit CVMFuncListInterface(CProgramImage& image) : image_(image) {}
    int32_t GetNumof() override;
    const char* GetName(int32_t index) override;
    int32_t GetIndex(const char* name) override;

  private:
    CProgramImage& image_;
};

class CVMTraceCallbackDummy final : public IVMTraceCallback {
  public:
    bool Trace(int32_t) override { return true; }
};

class CVMSetTraceCallBack final : public IVMSetTraceCallback {
  public:
    explicit CVMSetTraceCallBack(CPomelVM& vm) : vm_(vm) {}
    int32_t SetTraceCallback(IVMTraceCallback* callback) override;

    IVMTraceCallback& Current() { return *current_; }
    // A debugger is attached when anything but the do-nothing callback is installed.
    bool HasDebugger() const { return current_ != &dummy_; }

  private:
    CPomelVM& vm_;
    CVMTraceCallbackDummy dummy_;
    IVMTraceCallback* current_ = &dummy_;
};

struct SErrorMsgBox final : IErrorMsgBox {
    explicit SErrorMsgBox(CPomelVM& vm) : vm(vm) {}
    int32_t Show(const char* text) override;
    CPomelVM& vm;
};
