// CFullScreen: IFullScreen on the main window.
#pragma once

#include "CMainWindow.h"

#include "IFullScreen.h"

// Passes full-screen queries and switches straight to the main window, which must outlive this
// object because only a reference is kept.
class CFullScreen : public IFullScreen {
  public:
    explicit CFullScreen(CMainWindow& window) : window_(window) {}
    bool IsFullScreen() override { return window_.IsFullScreen(); }
    bool ToFullScreen() override { return window_.ToFullScreen(); }
    bool ToWindow() override { return window_.ToWindow(); }

  private:
    CMainWindow& window_;
};
