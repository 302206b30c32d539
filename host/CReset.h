// CReset: the restart request, a member of the main window.
#pragma once

#include "IReset.h"

class CMainSystem;
class CMainWindow;

class CReset : public IReset2 {
  public:
    CReset(CMainWindow& window, CMainSystem& system) : window_(window), system_(system) {}

    // Stops the VM, shows a black frame and sets the system's restart flag, which the
    // run cycle acts on once IVM::Run has returned. Nothing while a restart is pending.
    void Reset() override;
    bool IsResetOnce() override { return resetOnce_; }

  private:
    CMainWindow& window_;
    CMainSystem& system_;
    bool resetOnce_ = false;
};
