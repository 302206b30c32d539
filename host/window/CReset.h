// CReset: the restart request, a member of the main window.
#pragma once

#include "IReset.h"

class CMainWindow;

class CReset : public IReset2 {
  public:
    explicit CReset(CMainWindow& window) : window_(window) {}

    // Stops the VM, shows a black frame and marks the restart, which the owner's run
    // cycle acts on once IVM::Run has returned. Nothing while a restart is pending.
    void Reset() override;
    bool IsResetOnce() override { return resetOnce_; }

  private:
    CMainWindow& window_;
    bool resetOnce_ = false;
};
