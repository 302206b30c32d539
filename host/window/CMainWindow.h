// CMainWindow: the game's one window and the services bound to it.
#pragma once

#include "CDXOption.h"
#include "CDXSystem.h"
#include "CDisableScreensaver.h"
#include "CFullScreenMenu.h"
#include "CInputDevice.h"
#include "CInputString.h"
#include "CJoystick.h"
#include "CKeyState.h"
#include "CMainSurface.h"
#include "CMainWindowProxy.h"
#include "CMenuMsg.h"
#include "CMouseWheel.h"
#include "CReset.h"
#include "CUsePower2Texture.h"
#include "CUpdateResult.h"
#include "CWinMsg.h"
#include "CWindow.h"
#include "CWindowSettingProxy.h"
#include "DisplayModeSwitcher.h"
#include "MainMenu.h"
#include "MenuBar.h"
#include "MainWindowOwner.h"
#include "CursorAutoHide.h"
#include "CursorProxies.h"
#include "MessageQueue.h"
#include "ScreenPresenter.h"
#include "ViewCursor.h"
#include "WindowSettings.h"
#include "WindowTimer.h"

#include "Clock.h"
#include "IShutdown.h"
#include "VirtualKeys.h"
#include "WindowBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Members are built in declaration order and destroyed in reverse: the backend and the
// queue first, since every other member may reach them.
class CMainWindow : public CWindow, public IShutdown {
  public:
    explicit CMainWindow(MainWindowOwner& owner);
    ~CMainWindow();

    // Reads the settings files of the last close (and removes "WindowSetting.sav"),
    // opens, places and shows the window with the title (CP932) and the view as its
    // client size. False, without a message, when the platform cannot make the window.
    bool Create(std::string_view title, int32_t viewWidth, int32_t viewHeight,
                std::string_view settingsFolder);
    // The main surface of the view's size, once; false when its memory cannot be had.
    bool CreateMainSurface(int32_t width, int32_t height);
    void ClearMainSurface() { surface_.Dib().Clear(); }
    // The whole surface, with the saved filter mode.
    void PresentMainSurface();
    // At shutdown: the surface, the presenter's GPU resources and the device (its
    // listeners told it goes). The window's picture stays until it closes.
    void ReleaseDisplay();

    // Dispatches the queued messages. False once WM_QUIT was seen (or before Create) and
    // while a restart is pending.
    bool PumpMessages();
    bool CanContinue() const;
    // Sleeps until a message may be waiting.
    void WaitForMessage() { queue_.Wait(); }
    // Stops the VM and closes the window without a question at the next pump.
    void Shutdown() override;
    // Closes the window without a question and without stopping the VM.
    void PostCloseRequest();
    // The restart: stops the VM, shows a black frame and asks the owner for the restart.
    // False, doing nothing, while a restart is pending.
    bool BeginReset();

    // Restores and centres the window, leaving full screen; always true.
    bool Activate();

    // Full screen and back. A failed switch leaves presenting on in whatever mode the
    // window is, with the surface shown again.
    bool ToFullScreen();
    bool ToWindow();
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    // The keep-desktop-mode setting; changing it in full screen leaves and re-enters.
    bool SetKeepDesktopMode(bool keep);
    // The main surface as a file: type 2 JPEG, any other BMP. False for a surface of
    // another depth than 24 or 32 bits and when the file cannot be written.
    bool SaveSurfaceImage(std::string_view systemPath, int32_t type);
    // Asks whether to restart; restarts on yes.
    void AskRestart();
    // Centres the window at the view size, leaving full screen first.
    void ResetPlacement();
    // The menu bar while the window has one; null in full screen and before creation.
    const MainMenu* AttachedMenu() const { return menuAttached_ && menu_ ? &*menu_ : nullptr; }
    MainMenu* Menu() { return menu_ ? &*menu_ : nullptr; }
    // Shows the menu as it is now, where the window shows it (in a window, or on the
    // open full-screen bar).
    void DrawMenuBar();
    WindowSettings& Settings() { return settings_; }
    CWindowSettingProxy& GetWindowSetting() { return windowSetting_; }
    const DisplayModeSwitcher& ModeSwitcher() const { return modeSwitcher_; }
    bool IsFullScreenMenuOpen() const { return fullScreenMenu_.IsOpen(); }
    bool IsActive() const { return active_; }

    CMainWindowProxy& GetProxy() { return proxy_; }
    CWinMsg& GetWinMsg() { return winMsg_; }
    CMainSurface& GetMainSurface() { return surface_; }
    CUpdateResult& GetUpdateResult() { return updateResult_; }
    CInputDevice& GetInputDevice() { return inputDevice_; }
    CMouseWheel& GetMouseWheel() { return wheel_; }
    CDisableScreensaver& GetDisableScreensaver() { return screensaver_; }
    CInputString& GetInputString() { return inputString_; }
    // With a reference added for the caller; null once the window is gone.
    CJoystick* GetJoystick() {
        if (joystick_) joystick_->AddRef();
        return joystick_;
    }
    // Before Create: whether the window opens the game controllers.
    void SetJoystickEnabled(bool enabled) {
        if (joystick_) joystick_->SetEnabled(enabled);
    }
    // With a reference added for the caller.
    CKeyState* GetKeyState() {
        keyState_->AddRef();
        return keyState_;
    }
    CMouseCursorConfigProxy& GetMouseCursorConfig() { return cursorConfig_; }
    CHideMouseCursorByGameProxy& GetHideMouseCursorByGame() { return hideByGame_; }
    CMenuMsg& GetMenuMsg() { return menuMsg_; }
    CReset& GetReset() { return reset_; }
    ViewCursor& GetViewCursor() { return viewCursor_; }
    CursorAutoHide& GetCursorAutoHide() { return cursorRecord_; }
    ScreenPresenter& GetPresenter() { return presenter_; }
    platform::WindowBackend& GetBackend() { return *backend_; }
    CDXSystem& GetDXSystem() { return dxSystem_; }
    CDXOption& GetDXOption() { return dxOption_; }
    CUsePower2Texture& GetUsePower2Texture() { return usePower2Texture_; }

  protected:
    LResult OnCreate(WParam, LParam) override;
    LResult OnPaint(WParam, LParam) override;
    LResult OnActivate(WParam, LParam) override;
    LResult OnKeyDown(WParam, LParam) override;
    LResult OnKeyUp(WParam, LParam) override;
    LResult OnLButtonDown(WParam, LParam) override { return OnButton(platform::vk::LButton, true); }
    LResult OnLButtonUp(WParam, LParam) override { return OnButton(platform::vk::LButton, false); }
    LResult OnRButtonDown(WParam, LParam) override { return OnButton(platform::vk::RButton, true); }
    LResult OnRButtonUp(WParam, LParam) override { return OnButton(platform::vk::RButton, false); }
    LResult OnMButtonDown(WParam, LParam) override { return OnButton(platform::vk::MButton, true); }
    LResult OnMButtonUp(WParam, LParam) override { return OnButton(platform::vk::MButton, false); }
    LResult OnChar(WParam, LParam) override;
    LResult OnSize(WParam, LParam) override;
    LResult OnSizing(WParam, LParam) override;
    LResult OnMouseMove(WParam, LParam) override;
    LResult OnTimer(WParam, LParam) override;
    LResult OnMouseWheel(WParam, LParam) override;
    LResult OnMenuSelect(WParam, LParam) override;
    LResult OnCommand(WParam, LParam) override;
    LResult OnSysCommand(WParam, LParam) override;
    LResult OnClose(WParam, LParam) override;
    LResult OnDestroy(WParam, LParam) override;
    LResult OnCloseRequest(WParam, LParam) override;

  private:
    LResult OnButton(int32_t virtualKey, bool down);
    // Sizes the client area (the view size, or the saved size and position when the
    // settings say so) and centres it unless the saved position is used.
    void PlaceWindow(bool centre);
    void RememberPlacement();
    // The view centred in the client area: the offset IWindow::GetRect reports, and where
    // the input method draws.
    void UpdateViewMapping();
    bool SwitchFullScreenMode();
    bool RestoreDesktopMode();
    void ApplyFullScreenStyle();
    void ApplyWindowStyle();
    // A switch that failed half-way: presenting goes on in the mode the window is in.
    void ResumePresenting();
    // Before the window changes between full screen and a window: presentation held off,
    // the renderer's resources and the device released. True when there was a device.
    bool ReleaseDeviceForSwitch();
    // Shows the menu and the system popup on the window's bar; over the picture in full
    // screen.
    void AttachMenuBar(bool overPicture = false);
    // The menu and the system popup as the toolkit draws them (texts in UTF-8).
    std::vector<platform::ui::MenuBarPopup> ToolkitPopups() const;
    // The full-screen bar: opened by the top-edge hover, closed by a command or by the
    // cursor leaving it downward.
    void CheckTopEdgeHover(int32_t cursorY);
    void CloseFullScreenMenu();
    // After the frames ORBISK_EXIT_AFTER_FRAMES asks for, the window closes as if the user
    // closed it and confirmed.
    bool ExitAfterFramesReached() const;
    // ORBISK_FRAME_DUMP: the window's last picture as a BMP file.
    void WriteFrameDump();

    MainWindowOwner& owner_;
    std::unique_ptr<platform::WindowBackend> backend_;
    MessageQueue queue_;
    CMainWindowProxy proxy_;
    bool messageLoopEnded_ = true; // until Create; again once WM_QUIT was seen
    CWinMsg winMsg_;
    bool active_ = false; // the focused window, not minimized
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    WindowSettings settings_;
    CWindowSettingProxy windowSetting_{*this};
    CMainSurface surface_;
    CUpdateResult updateResult_;
    ScreenPresenter presenter_;
    CDXSystem dxSystem_;
    CDXOption dxOption_;
    ViewCursor viewCursor_;
    CInputDevice inputDevice_;
    CursorAutoHide cursorRecord_;
    CMouseWheel wheel_;
    CInputString inputString_;
    CDisableScreensaver screensaver_;
    CJoystick* joystick_; // released when the window goes
    CKeyState* keyState_;
    CMouseCursorConfigProxy cursorConfig_;
    CHideMouseCursorByGameProxy hideByGame_;
    bool presentingEnabled_ = false;
    bool fullScreen_ = false;
    DisplayModeSwitcher modeSwitcher_;
    std::optional<MainMenu> menu_; // from WM_CREATE to WM_DESTROY
    platform::ui::MenuBar menuBar_; // draws menu_ above the client area
    CFullScreenMenu fullScreenMenu_{platform::GetMilliseconds};
    TopEdgeHover topEdgeHover_;
    bool menuAttached_ = false;    // the window shows it (not in full screen)
    WindowTimer timer_;
    CMenuMsg menuMsg_;
    CReset reset_;
    CUsePower2Texture usePower2Texture_;
    std::string settingsFolder_;
    uint32_t exitAfterFrames_ = 0; // 0: never
    bool exitStarted_ = false;
};
