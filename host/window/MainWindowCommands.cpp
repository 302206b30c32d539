// The main window's commands: the menu and accelerator tables, the system commands, and
// the restart question.
#include "CMainWindow.h"

#include "FormatString.h"

#include "Encoding.h"
#include "MessageBox.h"

// The high word tells where the command came from, 0 for the menu and 1 for an accelerator, and
// the low word is its number. So 0x19C49 is accelerator 40009. Unknown numbers and sources fall
// through, and the answer is 0 in every case.
LResult CMainWindow::OnCommand(WParam wParam, LParam) {
    // A command chosen on the full-screen bar closes it; the command is the window's.
    if (fullScreenMenu_.IsOpen()) CloseFullScreenMenu();
    const int32_t id = static_cast<int32_t>(LowWord(wParam));
    switch (HighWord(wParam)) {
    case 0: // the menu
        if (id < command::FirstMenuCommand || id > command::LastMenuCommand) break;
        // Plug-in commands become an index counted from the first: 40020 is 0 and 40029 is 9.
        if (id >= command::FirstDebugPlugin && id <= command::LastDebugPlugin) {
            owner_.OnDebugPluginCommand(id - command::FirstDebugPlugin);
            break;
        }
        switch (id) {
        case command::WindowMode:
            ToggleFullScreen();
            break;
        case command::SaveImage:
            owner_.TakeScreenshot(GetHandle());
            break;
        case command::Restart:
            AskRestart();
            break;
        case command::Exit:
            // Goes through the window procedure, so leaving by the menu takes the same path as a
            // WM_CLOSE from the queue.
            WindowProc(wm::Close, 0, 0);
            break;
        case command::Version:
            owner_.ShowVersionBox(GetHandle());
            break;
        default:
            break;
        }
        break;
    case 1: // the accelerators
        if (id == command::ToggleFullScreenKey) ToggleFullScreen();
        if (id == command::SaveImageKey) owner_.TakeScreenshot(GetHandle());
        if (id == command::RestartKey) AskRestart();
        break;
    default:
        break;
    }
    return 0;
}

// Commands dealt with here return without reaching DefaultProc, while the rest are passed on with
// wParam unmasked. Clearing the low four bits makes 0xF032 count as Maximize, 0xF030.
LResult CMainWindow::OnSysCommand(WParam wParam, LParam lParam) {
    if (fullScreenMenu_.IsOpen()) CloseFullScreenMenu();
    const uint32_t id = static_cast<uint32_t>(wParam) & ~0xFu;
    // Maximizing means full screen: the window never takes the system's maximized state.
    const auto maximizeInFullScreen = [&] {
        // Minimizing gave the desktop its mode back, so the full-screen mode is set again before
        // the window reappears. If it cannot be had, the window is restored first and then leaves
        // full screen. A window that is not minimized needs none of this.
        if (!backend_->IsMinimized()) return;
        const bool switched = SwitchFullScreenMode();
        backend_->Restore();
        if (!switched) ToWindow();
    };
    switch (id) {
    case command::ResetPlacement:
        ResetPlacement();
        return 0;
    case sys_command::Minimize:
        // The desktop gets its mode back while the window is down. fullScreen_ stays true, which
        // is how a later Restore or Maximize knows to set the mode again.
        if (fullScreen_) RestoreDesktopMode();
        return DefaultProc(wm::SysCommand, wParam, lParam);
    case sys_command::Maximize:
        if (!fullScreen_) {
            // Brought back up first, so that ToFullScreen starts from a window that is not
            // minimized.
            if (backend_->IsMinimized()) backend_->Restore();
            ToFullScreen();
        } else {
            maximizeInFullScreen();
        }
        return 0;
    case sys_command::Restore:
        // Restore has three meanings: a normal window is brought back, a minimized full-screen one
        // returns to full screen, and a visible full-screen one becomes a window.
        if (!fullScreen_)
            backend_->Restore();
        else if (backend_->IsMinimized())
            maximizeInFullScreen();
        else
            ToWindow();
        return 0;
    case sys_command::ScreenSave:
        // Answering here keeps the request from the default handling.
        if (screensaver_.IsDisable()) return 1;
        return DefaultProc(wm::SysCommand, wParam, lParam);
    default:
        return DefaultProc(wm::SysCommand, wParam, lParam);
    }
}

void CMainWindow::AskRestart() {
    const std::string text = FormatString(
        platform::SystemText("『%s』を再起動しますか？\n\n※セーブされていないデータは失われます"),
        title_.c_str());
    platform::MessageBoxRequest request;
    request.owner = GetHandle();
    request.caption = title_;
    request.text = text;
    request.buttons = platform::MessageBoxButtons::YesNo;
    // Only a Yes asks for the restart; any other answer leaves the game running.
    if (platform::ShowMessageBox(request) == platform::MessageBoxAnswer::Yes) reset_.Reset();
}

// Each step needs the one before: a minimized window is brought up, full screen is left, and only
// then is the window placed. A step that fails ends the reset with the placement untouched.
void CMainWindow::ResetPlacement() {
    if (!GetHandle()) return;
    if (backend_->IsMinimized() && !backend_->Restore()) return;
    if (fullScreen_ && !ToWindow()) return;
    PlaceWindow(true);
}
