// CPomelDebug: the main window and the host's registry as debug plug-ins reach them.
#pragma once

#include "IMainSystem.h"
#include "IPomelDebug.h"

class CPomelDebug : public IPomelDebug {
  public:
    void* GetHWND() override { return window_; }
    void* GetInterface(const GUID* iid) override {
        return iid && IsEqualGuid(*iid, IID_IMainSystem) ? system_ : nullptr;
    }
    // Filled as the last step of a successful start-up.
    void Set(void* window, IMainSystem* system) {
        window_ = window;
        system_ = system;
    }

  private:
    void* window_ = nullptr;
    IMainSystem* system_ = nullptr;
};
