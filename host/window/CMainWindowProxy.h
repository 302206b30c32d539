// CMainWindowProxy: the main window as other deliverables see it, behind IMainWindow.
#pragma once

#include "IWindow.h"

class CMainWindow;

class CMainWindowProxy : public IMainWindow {
  public:
    explicit CMainWindowProxy(CMainWindow* window) : window_(window) {}

    void* GetHWND() override;
    IRect* GetRect() override;
    bool Activate() override;

  private:
    CMainWindow* window_;
};
