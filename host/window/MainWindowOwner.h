// MainWindowOwner: the few calls the main window makes into whoever owns it.
#pragma once

#include <cstdint>

struct MainMenu;

// The host's system object implements it; tests give the window a fake. The window never
// sees the owner's other services.
class MainWindowOwner {
  public:
    // A restart asked for and not yet begun: the pump stops until the next run.
    virtual bool IsResetRequested() const = 0;
    // Marks the restart; the owner's run cycle acts on it once the VM's run has returned.
    virtual void RequestReset() = 0;
    // Stops the VM that is running, when there is one.
    virtual void StopVM() = 0;
    // The window is closing in order: the owner releases what the run registered.
    virtual void OnMainWindowClosing() = 0;
    // The menu commands that reach beyond the window; the window owns their boxes.
    virtual void TakeScreenshot(void* ownerWindow) = 0;
    virtual void ShowVersionBox(void* ownerWindow) = 0;
    // The window has attached its menu bar anew (created, back from full screen, the
    // full-screen bar opened): the owner puts the debug plug-ins' popup into it.
    virtual void BuildDebugPluginMenu(MainMenu& menu) = 0;
    // The debug plug-in of that index (0 to 9), when one is loaded there.
    virtual void OnDebugPluginCommand(int32_t index) = 0;
};
