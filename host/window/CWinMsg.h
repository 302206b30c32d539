// CWinMsg: the message pump behind IWinMsg and IWinMsg2, a member of the main window.
#pragma once

#include "IWinMsg.h"

class CMainWindow;

class CWinMsg : public IWinMsg2 {
  public:
    explicit CWinMsg(CMainWindow* window) : window_(window) {}

    // False once disabled or when the main window's pump answers false.
    bool PumpMessages() override;
    bool CanContinue() override;
    // For good: the program is ending.
    void Disable() { enabled_ = false; }

  private:
    CMainWindow* window_;
    bool enabled_ = true;
};
