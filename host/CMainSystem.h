// CMainSystem: the host's one system object, its start-up, run cycle and shutdown.
#pragma once

#include "CD3DFactory.h"
#include "CDebugMode.h"
#include "CDirectSound.h"
#include "CFullScreen.h"
#include "CVolumeDlg.h"
#include "LOpenWeb.h"
#include "CGameVersion.h"
#include "CIDEWnd.h"
#include "CMainWindow.h"
#include "CursorProxies.h"
#include "CMsgBox.h"
#include "CPomelDebug.h"
#include "CSetCallback.h"
#include "CSleep.h"
#include "CVideoMemoryStatus.h"
#include "DLLList.h"
#include "DebugPlugins.h"
#include "LTimer.h"
#include "MainWindowOwner.h"
#include "SingleInstanceGuard.h"
#include "VMLibrary.h"

#include "IMainSystem.h"
#include "IniFile.h"
#include "PentarPath.h"

#include <string>
#include <string_view>

// Owns every host service as a member and hands them out through IMainSystem. Members
// are built in declaration order and destroyed in reverse; the order matters (the lock is
// released last, the libraries are freed before the window goes).
class CMainSystem : public IMainSystem, public MainWindowOwner {
  public:
    CMainSystem();
    CMainSystem(const CMainSystem&) = delete;
    CMainSystem& operator=(const CMainSystem&) = delete;
    ~CMainSystem();

    // The table of host objects by identifier; null for any identifier not in it.
    void* GetInterface(const GUID* iid) override;

    // The start-up sequence; false when the program must not run (the failing step has
    // shown its message). Shutdown still has to run after a false.
    bool Init(std::string_view commandLine);
    // Runs the VM, restarting it on request, and ends with Shutdown: the exit code,
    // 0 after a normal end, -1 when a run cannot be started or a restart cannot reload.
    int32_t Run();
    // Releases the display and the LoadDLL libraries, waiting first for the main window
    // to close (at once while headless, where nobody can close it).
    void Shutdown();
    // What the main window asks of its owner.
    bool IsResetRequested() const override { return resetRequested_; }
    void RequestReset() override { resetRequested_ = true; }
    void StopVM() override;
    // The main window's close: releases what the run registered.
    void OnMainWindowClosing() override;
    // Asks where, saves the main surface as BMP or JPEG and says how it went.
    void TakeScreenshot(void* ownerWindow) override;
    // The game name, a blank line and the version.
    void ShowVersionBox(void* ownerWindow) override;
    // The debug plug-ins' popup goes into every menu bar the window attaches.
    void BuildDebugPluginMenu(MainMenu& menu) override { debugPlugins_.BuildDebugPluginMenu(&menu); }
    void OnDebugPluginCommand(int32_t index) override { debugPlugins_.OnDebugPluginCommand(index); }

  private:
    bool LoadIni();
    bool LoadConfiguredDLLs();
    bool LoadVMLibrary();
    // Frees the LoadDLL libraries and the VM library and loads them again.
    bool Reload();
    // After IVM::Init: the plug-ins of a debug-mode run; the first run also builds their
    // popup.
    void StartDebugPlugins(bool firstRun);

    SingleInstanceGuard instanceGuard_;
    CIniFile ini_;
    CMainWindow mainWindow_;
    LTimer timer_;
    LOpenWeb openWeb_;
    CMsgBox msgBox_;
    CPentarPath paths_;
    CIDEWnd ideWnd_;
    CSleep sleep_;
    CFullScreen fullScreen_;
    CVideoMemoryStatus videoMemoryStatus_;
    CMouseCursorPos mouseCursorPos_;
    CVolumeDlg volume_;
    platform::ModuleHandle hostcoreModule_ = nullptr;
    DLLList dllList_;
    std::string commandLineLibraryFolder_; // the switch D
    std::string libraryFolder_;            // the game folder + the DLL key
    VMLibrary vmLibrary_;
    CD3DFactory d3dFactory_; // the device made from it goes with the display, before it
    CSetCallback callbacks_;
    CDirectSound directSound_;
    CGameVersion gameVersion_;
    std::string gameName_;
    CPomelDebug pomelDebug_;
    CDebugMode debugMode_;
    DebugPluginList debugPlugins_;
    bool resetRequested_ = false;
};
