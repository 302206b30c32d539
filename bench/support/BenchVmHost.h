// BenchVmHost: just enough host for the machine's Init and Run in a benchmark.
#pragma once

#include "IMainSystem.h"
#include "IPentarPath.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "IWindow.h"

// Answers the queries for four host interfaces with one object whose methods return fixed values,
// so it holds no state: the pump and continue checks say true, folders are empty, the timer stays
// at 0.
class BenchVmHost final : public IMainSystem, public IWinMsg2, public IWindow, public IPentarPath, public ITimer {
  public:
    // Each cast picks the matching base before the pointer becomes void*, because the bases sit at
    // different addresses. An unlisted id gets null.
    void* GetInterface(const GUID* iid) override {
        if (*iid == IID_IWinMsg2) return static_cast<IWinMsg2*>(this);
        if (*iid == IID_IWindow) return static_cast<IWindow*>(this);
        if (*iid == IID_IPentarPath) return static_cast<IPentarPath*>(this);
        if (*iid == IID_ITimer) return static_cast<ITimer*>(this);
        return nullptr;
    }
    bool PumpMessages() override { return true; }
    bool CanContinue() override { return true; }
    void* GetHWND() override { return nullptr; }
    IRect* GetRect() override { return nullptr; }
    const char* GetGameFolder() override { return ""; }
    const char* GetModuleFolder() override { return ""; }
    const char* GetUserFolder() override { return ""; }
    void Reset() override {}
    uint32_t Get() override { return 0; }
};
