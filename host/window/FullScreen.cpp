// Full screen and back: the display mode that holds the view, the window's style and
// placement, and the presentation held off while the switch runs.
#include "CMainWindow.h"

#include "ErrorBox.h"
#include "MenuBarLayout.h"

#include "Encoding.h"

#include <chrono>
#include <thread>

using platform::SystemText;

// The order of the steps matters. The placement is remembered before anything changes, the device
// is let go before the mode switch, and the style comes after it because ApplyFullScreenStyle
// announces the client size that SwitchFullScreenMode stored. A failed mode switch leaves
// fullScreen_ false, so the window simply goes on as it was.
bool CMainWindow::ToFullScreen() {
    if (fullScreen_) return true;
    RememberPlacement();
    const bool hadDevice = ReleaseDeviceForSwitch();
    if (!SwitchFullScreenMode()) {
        ErrorBox("%s", SystemText("フルスクリーンへの切り替えに失敗しました"));
        ResumePresenting();
        return false;
    }
    fullScreen_ = true;
    ApplyFullScreenStyle();
    PlaceWindow(false);
    // Only a device that existed before is made again here. When this fails, fullScreen_ already
    // holds true, but fullScreenAtExit is left as it was.
    if (hadDevice && !dxSystem_.RecreateDevice()) {
        ErrorBox("%s", SystemText("Direct3Dの再構築に失敗しました"));
        ResumePresenting();
        return false;
    }
    UpdateViewMapping();
    presenter_.SetSuspended(false);
    presentingEnabled_ = true;
    settings_.fullScreenAtExit = true;
    return true;
}

// Runs the steps of ToFullScreen backwards. When the desktop mode cannot be restored, fullScreen_
// stays true and the style is untouched, so the flag and the window still agree.
bool CMainWindow::ToWindow() {
    if (!fullScreen_) return true;
    const bool hadDevice = ReleaseDeviceForSwitch();
    if (!RestoreDesktopMode()) {
        ResumePresenting();
        return false;
    }
    fullScreen_ = false;
    ApplyWindowStyle();
    PlaceWindow(false);
    if (hadDevice && !dxSystem_.RecreateDevice()) {
        ResumePresenting();
        return false;
    }
    presenter_.SetSuspended(false);
    presentingEnabled_ = true;
    UpdateViewMapping();
    settings_.fullScreenAtExit = false;
    return true;
}

void CMainWindow::ToggleFullScreen() {
    if (fullScreen_)
        ToWindow();
    else
        ToFullScreen();
}

// Both flags go down first so that no frame is drawn while the device is missing. The renderer is
// released before the device it draws with. The answer tells the caller whether to recreate one,
// and each caller must lift the suspension again on every way out.
bool CMainWindow::ReleaseDeviceForSwitch() {
    presentingEnabled_ = false;
    presenter_.SetSuspended(true);
    presenter_.GetRenderer().Release();
    const bool hadDevice = dxSystem_.HasDevice();
    if (hadDevice) dxSystem_.ReleaseDevice();
    return hadDevice;
}

// Presentation goes on; a device that could not be made again is made by the next frame
// that wants one, or the frame takes the plain copy.
void CMainWindow::ResumePresenting() {
    presenter_.SetSuspended(false);
    presentingEnabled_ = true;
    PresentMainSurface();
}

// Also called by OnSysCommand when a minimized full-screen window comes back. The client size and
// the view change only after the switch has succeeded. The view is centred: 640 x 480 in a mode of
// 800 x 600 lands at (80, 60).
bool CMainWindow::SwitchFullScreenMode() {
    const int32_t viewWidth = GetRect().GetWidth();
    const int32_t viewHeight = GetRect().GetHeight();
    int32_t width = 0, height = 0;
    if (!modeSwitcher_.SwitchTo(*backend_, viewWidth, viewHeight, width, height)) return false;
    clientWidth_ = width;
    clientHeight_ = height;
    presenter_.SetTargetSize(width, height);
    GetRect().SetX((width - viewWidth) / 2);
    GetRect().SetY((height - viewHeight) / 2);
    return true;
}

bool CMainWindow::RestoreDesktopMode() {
    if (!modeSwitcher_.Restore(*backend_)) return false;
    GetRect().SetX(0);
    GetRect().SetY(0);
    return true;
}

void CMainWindow::ApplyFullScreenStyle() {
    menuAttached_ = false;
    backend_->SetOverlay(nullptr);
    // Must come before the style change. The resize that follows then matches this size in
    // MessageQueue::OnResized and is not put through the drag's aspect rule.
    queue_.ExpectClientSizeFromProgram(clientWidth_, clientHeight_);
    backend_->SetFullScreenStyle(true);
}

void CMainWindow::ApplyWindowStyle() {
    fullScreenMenu_.Close();
    backend_->SetFullScreenStyle(false);
    // The bar is attached only once the window has its frame back, with the item relabelled to
    // offer full screen again.
    if (menu_) {
        menu_->RelabelWindowMode(false);
        AttachMenuBar();
    }
}

void CMainWindow::CheckTopEdgeHover(int32_t cursorY) {
    if (!fullScreen_ || !backend_->HasFocus()) return;
    // The hover check comes before Open, so the bar opens only once the check has fired, and only
    // with the focus in full screen.
    if (!topEdgeHover_.Check(cursorY, platform::GetMilliseconds())) return;
    if (!menu_ || !fullScreenMenu_.Open(platform::ui::kMenuBarHeight)) return;
    menu_->RelabelWindowMode(true);
    AttachMenuBar(true);
}

void CMainWindow::CloseFullScreenMenu() {
    fullScreenMenu_.Close();
    // In a window the attached bar is the normal one and must stay, so the overlay is taken away
    // in full screen only.
    if (fullScreen_) {
        menuAttached_ = false;
        backend_->SetOverlay(nullptr);
    }
}

// Needs menu_ to be set. The owner adds its popup to the menu before ToolkitPopups copies it,
// otherwise the bar would show without it. A bar laid over the picture does not count as attached,
// so menuAttached_ stays false for it.
void CMainWindow::AttachMenuBar(bool overPicture) {
    owner_.BuildDebugPluginMenu(*menu_);
    menuBar_.SetPopups(ToolkitPopups());
    menuAttached_ = !overPicture;
    backend_->SetOverlay(&menuBar_, overPicture);
}

void CMainWindow::DrawMenuBar() {
    // The bar holds converted copies of the popups, so changed texts or items reach it only when
    // the popups are handed over again.
    if (menu_ && (menuAttached_ || fullScreenMenu_.IsOpen())) menuBar_.SetPopups(ToolkitPopups());
}

// Needs menu_ to be set. The menu keeps its texts in CP932 and the toolkit gets UTF-8, so each
// text is converted on the way. Items of the system popup carry the `system` mark, those of the
// main menu do not.
std::vector<platform::ui::MenuBarPopup> CMainWindow::ToolkitPopups() const {
    const auto popup = [](const MenuPopup& from, bool system) {
        platform::ui::MenuBarPopup to{platform::Cp932ToUtf8(from.text), {}, from.enabled};
        for (const MenuItem& item : from.items)
            to.items.push_back({item.command, platform::Cp932ToUtf8(item.text), item.separator, item.enabled, system});
        return to;
    };
    // On the left the window's icon carries what a system menu would.
    std::vector<platform::ui::MenuBarPopup> popups = {popup(MainMenu::SystemPopup(), true)};
    for (const MenuPopup& from : menu_->popups)
        popups.push_back(popup(from, false));
    return popups;
}

void CMainWindow::UpdateViewMapping() {
    // The view's offset is what the presenter's centring gives.
    int32_t x = 0, y = 0;
    // Asks where the surface's top left corner appears: an unscaled 640 x 480 picture in an 800 x
    // 600 client area gives (80, 60). When the mapping fails, the view keeps its old position.
    if (presenter_.SurfaceToClient(0, 0, x, y)) {
        GetRect().SetX(x);
        GetRect().SetY(y);
    }
    // The input method's composition follows the view.
    inputString_.SetViewMapping(x, y, presenter_.GetScaleX(), presenter_.GetScaleY());
}

bool CMainWindow::SetKeepDesktopMode(bool keep) {
    if (settings_.keepDesktopMode == keep) return true;
    settings_.keepDesktopMode = keep;
    modeSwitcher_.method = keep ? DisplayModeSwitcher::KeepDesktop : DisplayModeSwitcher::ListedModes;
    // The new method takes effect through a fresh switch, so a window in full screen goes out and
    // in again. If ToWindow could not leave full screen, ToFullScreen returns at once.
    if (fullScreen_) {
        ToWindow();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ToFullScreen();
    }
    return true;
}
