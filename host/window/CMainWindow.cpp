// The main window: creation and placement, its message handlers and the host pump.
#include "CMainWindow.h"

#include "SizingRule.h"

#include "ErrorBox.h"
#include "Folders.h"
#include "FormatString.h"

#include "Clock.h"
#include "Encoding.h"
#include "FrameDump.h"
#include "MessageBox.h"
#include "ToolkitWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Takes the game's window from creation to close. Create reads the saved settings, opens and
// places the window and presents; PumpMessages then feeds queued messages to the handlers until
// the quit message. Closing runs in stages: OnClose asks, Shutdown stops the VM and posts a
// request, OnCloseRequest saves the settings and destroys the window, and OnDestroy posts the quit
// that ends the pump. PlaceWindow and OnSize share clientWidth_ and clientHeight_, the size last
// handled, so one resize is not processed twice.
uint32_t ExitAfterFramesSetting() {
    const char* value = std::getenv("ORBISK_EXIT_AFTER_FRAMES");
    if (!value || !*value) return 0;
    char* end = nullptr;
    unsigned long frames = std::strtoul(value, &end, 10);
    // The whole text must be a number: "120" gives 120, while "120x" stops at the x and gives 0,
    // which means never.
    return *end == '\0' && frames <= UINT32_MAX ? static_cast<uint32_t>(frames) : 0;
}

} // namespace

// Initialisers that borrow another member name one declared before it; moving members in the class
// can break this.
CMainWindow::CMainWindow(MainWindowOwner& owner)
    : owner_(owner), backend_(platform::CreateWindowBackend(platform::DefaultWindowBackendName())),
      queue_(platform::GetMilliseconds), proxy_(this), winMsg_(this), updateResult_(&surface_),
      viewCursor_(active_, presenter_, GetRect(), platform::GetMilliseconds), inputDevice_(viewCursor_),
      cursorRecord_(platform::GetMilliseconds), screensaver_(platform::GetMilliseconds),
      joystick_(new CJoystick(screensaver_)), keyState_(new CKeyState(active_, *backend_)),
      cursorConfig_(&cursorRecord_), hideByGame_(&cursorRecord_), reset_(*this),
      exitAfterFrames_(ExitAfterFramesSetting()) {
    // The surface keeps a pointer to the setting, so a changed filter mode applies from the next
    // Update.
    surface_.SetOwner(&presenter_, &settings_.scalingFilterMode);
    presenter_.SetSurface(&surface_);
    presenter_.SetBackend(backend_.get());
    presenter_.SetDXSystem(&dxSystem_);
    dxSystem_.SetOptions(&dxOption_);
    dxOption_.SetSystem(&dxSystem_);
    dxOption_.SetPresenter(&presenter_);
    viewCursor_.SetBackend(backend_.get());
    cursorRecord_.SetBackend(backend_.get());
}

CMainWindow::~CMainWindow() {
    // A window that never closed (start-up failed) still holds its controllers.
    if (joystick_) joystick_->Release();
    // The key state refers to active_ and backend_, so references handed out must be given back
    // before the window object goes.
    keyState_->Release();
    timer_.Stop();
    backend_->SetOverlay(nullptr);
    modeSwitcher_.Restore(*backend_);
    modeSwitcher_.list.Release(*backend_);
    // A window still open (start-up failed before the run) goes without a close.
    if (GetHandle()) backend_->Destroy();
}

bool CMainWindow::Create(std::string_view title, int32_t viewWidth, int32_t viewHeight,
                         std::string_view settingsFolder) {
    // A missing or damaged file leaves the defaults; the window file lives only from
    // one orderly close to the next start.
    settings_.Read(settingsFolder);
    // Removed straight after the read, so a run that ends without OnCloseRequest leaves no window
    // file and the next start takes the defaults.
    WindowSettings::Delete(settingsFolder);
    cursorRecord_.Read(settingsFolder);
    usePower2Texture_.SetFolder(settingsFolder);
    usePower2Texture_.Load();
    modeSwitcher_.method =
        settings_.keepDesktopMode ? DisplayModeSwitcher::KeepDesktop : DisplayModeSwitcher::ListedModes;
    // Set before the window is made, because PlaceWindow takes its target size from here.
    GetRect().SetWidth(viewWidth);
    GetRect().SetHeight(viewHeight);
    title_ = title;
    initialClientWidth_ = viewWidth;
    initialClientHeight_ = viewHeight;
    if (!CWindow::Create(*backend_, queue_)) return false;
    // Until here CanContinue is false and PumpMessages returns at once.
    messageLoopEnded_ = false;
    // The device presents into the window's backend.
    dxSystem_.SetWindow(backend_.get());
    backend_->SetMinimumClientSize(viewWidth, viewHeight);
    PlaceWindow(false);
    dxOption_.SetOption(1, settings_.verticalSync ? 1 : 0);
    // Until this is set, OnSize records a new size but neither rebuilds the device nor presents.
    presentingEnabled_ = true;
    PresentMainSurface();
    // Stored last: OnCloseRequest writes settings only when this is not empty.
    settingsFolder_ = settingsFolder;
    return true;
}

bool CMainWindow::CreateMainSurface(int32_t width, int32_t height) {
    if (!surface_.Dib().Create(width, height)) return false;
    // The view's place in the client area is known only now.
    UpdateViewMapping();
    return true;
}

void CMainWindow::ReleaseDisplay() {
    surface_.ReleaseDib();
    // The renderer lets go of its resources before the device they belong to; OnSize keeps the
    // same order.
    presenter_.GetRenderer().Release();
    dxSystem_.DestroyDevice();
}

void CMainWindow::PresentMainSurface() {
    // Goes straight to the presenter, past CMainSurface::Update, so this picture does not count as
    // a game frame.
    presenter_.Present(0, 0, surface_.Width(), surface_.Height(), settings_.scalingFilterMode);
}

void CMainWindow::PlaceWindow(bool centre) {
    if (!GetHandle()) return;
    if (fullScreen_) {
        // The full-screen style covers the screen at (0, 0); the client is the mode's size.
        backend_->Show(true);
        backend_->Activate();
        presenter_.SetTargetSize(clientWidth_, clientHeight_);
        return;
    }
    const int32_t viewWidth = GetRect().GetWidth();
    const int32_t viewHeight = GetRect().GetHeight();
    const bool restore = !centre && settings_.restorePosition;
    // The target is never smaller than the view: a saved width of 800 with a view of 1024 gives
    // 1024.
    const int32_t targetWidth = restore ? std::max(settings_.clientWidth, viewWidth) : viewWidth;
    const int32_t targetHeight = restore ? std::max(settings_.clientHeight, viewHeight) : viewHeight;
    // A desktop may answer a size with another; asking three times settles it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int32_t decorationWidth = 0, decorationHeight = 0;
        backend_->GetDecorationSize(decorationWidth, decorationHeight);
        platform::WindowRect placement{0, 0, targetWidth, targetHeight};
        if (restore) {
            placement.x = settings_.windowX;
            placement.y = settings_.windowY;
        } else {
            const platform::WindowRect screen = backend_->GetScreen();
            // The placement describes the client area. On a screen 1920 wide at x 0, a client of
            // 1280 with 16 of decoration leaves 624; half of it, 312, is the outer edge, and 8
            // more for the left border puts the client at 320.
            placement.x = screen.x + (screen.width - targetWidth - decorationWidth) / 2 + decorationWidth / 2;
            placement.y =
                screen.y + (screen.height - targetHeight - decorationHeight) / 2 + decorationHeight / 2;
        }
        // Announced before SetPlacement brings the change about, and again on each attempt.
        queue_.ExpectClientSizeFromProgram(targetWidth, targetHeight);
        backend_->SetPlacement(placement);
        const platform::WindowRect placed = backend_->GetPlacement();
        // Records the size granted, not the size asked for; if no attempt matches, the last answer
        // stands.
        clientWidth_ = placed.width;
        clientHeight_ = placed.height;
        if (placed.width == targetWidth && placed.height == targetHeight) break;
    }
    backend_->Show(true);
    backend_->Activate();
    presenter_.SetTargetSize(clientWidth_, clientHeight_);
    // The size was taken here, so the WM_SIZE that follows finds nothing changed.
    UpdateViewMapping();
}

void CMainWindow::RememberPlacement() {
    // Without a window, or while it is minimized, the values already in settings_ stay and are
    // what gets written.
    if (!GetHandle() || backend_->IsMinimized()) return;
    const platform::WindowRect placement = backend_->GetPlacement();
    settings_.windowX = placement.x;
    settings_.windowY = placement.y;
    settings_.clientWidth = placement.width;
    settings_.clientHeight = placement.height;
}

bool CMainWindow::Activate() {
    ResetPlacement();
    return true;
}

bool CMainWindow::CanContinue() const {
    // A pending restart also stops the pump before it reads the queue, so messages wait there
    // until the owner no longer reports the request.
    return !messageLoopEnded_ && !owner_.IsResetRequested();
}

bool CMainWindow::PumpMessages() {
    if (!CanContinue()) return false;
    if (ExitAfterFramesReached()) {
        // Makes this happen once: a later call passes the test and dispatches the close request
        // that Shutdown posts.
        exitStarted_ = true;
        Shutdown();
        return false;
    }
    Message message;
    while (queue_.Peek(message)) {
        if (message.message == wm::Quit) {
            messageLoopEnded_ = true;
            return false;
        }
        // Accelerators work whichever of the thread's windows has the keys; their command
        // goes to the main window.
        if (const std::optional<WParam> accelerator = TranslateAccelerator(message.message, message.wParam)) {
            // The key is used up here: no key handler sees it, so it sets no key flag.
            WindowProc(wm::Command, *accelerator, 0);
            continue;
        }
        // A message that names no window is dropped.
        if (message.window) message.window->WindowProc(message.message, message.wParam, message.lParam);
    }
    // Runs once per pump, after the queue is empty. CheckCursor may close the menu itself;
    // CloseFullScreenMenu then settles the window's side.
    if (fullScreenMenu_.IsOpen()) {
        int32_t x = 0, y = 0;
        if (backend_->GetCursor(x, y)) fullScreenMenu_.CheckCursor(y);
        if (!fullScreenMenu_.IsOpen()) CloseFullScreenMenu();
    }
    return true;
}

bool CMainWindow::ExitAfterFramesReached() const {
    // Several frames may pass between two pumps, so the count can overshoot: with 60 asked for, 61
    // still ends the run.
    return exitAfterFrames_ != 0 && !exitStarted_ && surface_.FramesPresented() >= exitAfterFrames_;
}

void CMainWindow::Shutdown() {
    owner_.StopVM();
    winMsg_.Disable();
    // Only posted, so a handler such as OnClose can call Shutdown and return before its window is
    // destroyed.
    PostCloseRequest();
}

bool CMainWindow::BeginReset() {
    if (owner_.IsResetRequested()) return false;
    owner_.StopVM();
    ClearMainSurface();
    PresentMainSurface();
    // Comes last, since CanContinue is false once the request is pending; the cleared picture has
    // been presented by then.
    owner_.RequestReset();
    return true;
}

void CMainWindow::PostCloseRequest() {
    if (GetHandle()) PostMessage(wm::CloseRequest);
}

LResult CMainWindow::OnCreate(WParam, LParam) {
    menu_ = MainMenu::Load();
    // Relabelled before it is attached, so the bar first appears with the text for the current
    // mode.
    menu_->RelabelWindowMode(fullScreen_);
    AttachMenuBar();
    inputDevice_.MakeReady();
    // The result is not used: if the controller system cannot start, the game runs without
    // controllers.
    if (joystick_) joystick_->Init();
    timer_.Start(*this, queue_);
    inputString_.SetBackend(backend_.get());
    return 0;
}

LResult CMainWindow::OnPaint(WParam, LParam) {
    presenter_.OnPaint();
    return 0;
}

LResult CMainWindow::OnActivate(WParam wParam, LParam) {
    // The high word is non-zero for a minimized window: 0x00010001 reports an activation, yet
    // active_ becomes false.
    active_ = LowWord(wParam) != wm::ActivateInactive && HighWord(wParam) == 0;
    if (active_) {
        presenter_.OnPaint();
    } else {
        // Another program taking over the screen (none of our own windows has the keys)
        // gets the desktop back; a box of the game's own does not.
        if (settings_.minimizeOnDeactivate && fullScreen_ && LowWord(wParam) == wm::ActivateInactive &&
            !platform::ui::OwnWindowHasFocus()) {
            RestoreDesktopMode();
            backend_->Minimize();
        }
        // A key released while another window had the keyboard never reports its release.
        inputDevice_.ClearKeyFlag();
    }
    return 0;
}

LResult CMainWindow::OnKeyDown(WParam wParam, LParam) {
    // Backspace edits the string on the key message; typed characters arrive through OnChar.
    if ((wParam & 0xFF) == platform::vk::Back) inputString_.Backspace();
    inputDevice_.SetKeyFlag(static_cast<int32_t>(wParam & 0xFF), true);
    return 0;
}

LResult CMainWindow::OnKeyUp(WParam wParam, LParam) {
    inputDevice_.SetKeyFlag(static_cast<int32_t>(wParam & 0xFF), false);
    return 0;
}

LResult CMainWindow::OnChar(WParam wParam, LParam lParam) {
    // One byte per message, so a character of two bytes takes two calls.
    inputString_.OnChar(static_cast<uint8_t>(wParam & 0xFF));
    return DefaultProc(wm::Char, wParam, lParam);
}

LResult CMainWindow::OnButton(int32_t virtualKey, bool down) {
    // Mouse buttons share the key flags under their virtual key codes, so ClearKeyFlag in
    // OnActivate covers them as well.
    inputDevice_.SetKeyFlag(virtualKey, down);
    return 0;
}

LResult CMainWindow::OnSize(WParam, LParam lParam) {
    // The width is the low word, the height the high word: 0x02D00500 is 1280 by 720.
    const int32_t width = static_cast<int32_t>(LowWord(static_cast<uint64_t>(lParam)));
    const int32_t height = static_cast<int32_t>(HighWord(static_cast<uint64_t>(lParam)));
    // A size without area, as when minimizing, and a size already recorded both leave the device
    // alone.
    if (width <= 0 || height <= 0 || (width == clientWidth_ && height == clientHeight_)) return 0;
    clientWidth_ = width;
    clientHeight_ = height;
    presenter_.SetTargetSize(width, height);
    if (presentingEnabled_) {
        // The back buffer takes the client size only when the device is made; the
        // renderer builds anew for the new size on the next frame.
        if (dxSystem_.HasDevice()) {
            presenter_.GetRenderer().Release();
            // A failed release is reported, and the rebuild is still tried.
            if (!dxSystem_.ReleaseDevice())
                ErrorBox("%s", platform::SystemText("ウィンドウサイズ変更時のDirect3Dデバイス解放に失敗しました"));
            if (!dxSystem_.RecreateDevice())
                ErrorBox("%s", platform::SystemText("ウィンドウサイズ変更時のDirect3Dデバイス再構築に失敗しました"));
        } else {
            PresentMainSurface();
        }
    }
    UpdateViewMapping();
    return 0;
}

LResult CMainWindow::OnSizing(WParam wParam, LParam lParam) {
    const int32_t viewWidth = surface_.Width();
    const int32_t viewHeight = surface_.Height();
    // Without a surface there is no view size to apply the rule to, so the default handling takes
    // over.
    if (fullScreen_ || viewWidth <= 0 || viewHeight <= 0) return DefaultProc(wm::Sizing, wParam, lParam);
    SizingLimits limits;
    backend_->GetDecorationSize(limits.decorationWidth, limits.decorationHeight);
    const platform::WindowRect screen = backend_->GetScreen();
    limits.screenLeft = screen.x;
    limits.screenTop = screen.y;
    // The largest outer size whose client area still fits the screen: 1920 plus 16 of decoration
    // gives 1936.
    limits.maxWidth = screen.width + limits.decorationWidth;
    limits.maxHeight = screen.height + limits.decorationHeight;
    // lParam is the address of the proposed rectangle. The rule edits it in place, and returning 1
    // says the message was handled.
    ApplySizingRule(*reinterpret_cast<SizingRect*>(lParam), static_cast<uint32_t>(wParam), viewWidth,
                    viewHeight, limits);
    return 1;
}

LResult CMainWindow::OnMouseMove(WParam, LParam lParam) {
    cursorRecord_.Tick();
    CheckTopEdgeHover(static_cast<int32_t>(HighWord(static_cast<uint64_t>(lParam))));
    return 0;
}

LResult CMainWindow::OnTimer(WParam, LParam) {
    // Repeats the checks of OnMouseMove, so they go on while the mouse rests and sends no
    // messages.
    cursorRecord_.Tick();
    int32_t x = 0, y = 0;
    if (backend_->GetCursor(x, y)) CheckTopEdgeHover(y);
    // No system asks before its screen saver starts: it is held off while the game says so.
    backend_->AllowScreenSaver(!screensaver_.IsDisable());
    return 0;
}

LResult CMainWindow::OnMouseWheel(WParam wParam, LParam) {
    // The rotation is signed: a high word of 0xFF88 is -120, where an unsigned reading would give
    // 65416.
    wheel_.AddRotation(SignedHighWord(wParam));
    return 0;
}

LResult CMainWindow::OnMenuSelect(WParam wParam, LParam lParam) {
    // A key held as the menu opens may be released without OnKeyUp hearing of it.
    inputDevice_.ClearKeyFlag();
    // A high word of 0xFFFF with a zero lParam says the menu has closed; any other selection means
    // it is open.
    cursorRecord_.SetMenuOpen(!(HighWord(wParam) == 0xFFFF && lParam == 0));
    return 0;
}

LResult CMainWindow::OnClose(WParam, LParam) {
    const std::string text =
        FormatString(platform::SystemText("『%s』を終了しますか？\n\n※セーブされていないデータは失われます"),
                     title_.c_str());
    platform::MessageBoxRequest request;
    request.owner = GetHandle();
    request.caption = title_;
    request.text = text;
    request.buttons = platform::MessageBoxButtons::YesNo;
    // Any other answer leaves the window open, since the message does not go on to DefaultProc,
    // which would destroy it.
    if (platform::ShowMessageBox(request) == platform::MessageBoxAnswer::Yes) Shutdown();
    return 0;
}

LResult CMainWindow::OnCloseRequest(WParam, LParam) {
    // Read while the window still exists and before the desktop mode returns; the Write below
    // saves these values.
    RememberPlacement();
    owner_.OnMainWindowClosing();
    // A file that cannot be written loses this run's settings; the old file stays whole.
    // The save folder may not exist yet when the game has never saved.
    if (!settingsFolder_.empty() && CreateDirectoryRecursive(settingsFolder_)) {
        settings_.Write(settingsFolder_);
        cursorRecord_.Write(settingsFolder_);
        usePower2Texture_.Save();
    }
    // Reads the picture back before the window is hidden and destroyed.
    WriteFrameDump();
    modeSwitcher_.Restore(*backend_);
    modeSwitcher_.list.Release(*backend_);
    backend_->Show(false);
    DestroyWindow();
    return 0;
}

LResult CMainWindow::OnDestroy(WParam, LParam) {
    backend_->SetOverlay(nullptr);
    menu_.reset();
    menuAttached_ = false;
    winMsg_.Disable();
    // References handed out keep the object, now without controllers.
    if (joystick_) {
        joystick_->ReleaseAll();
        joystick_->Release();
        // From here GetJoystick returns null, and the destructor does not release a second time.
        joystick_ = nullptr;
    }
    timer_.Stop();
    // PumpMessages meets this as wm::Quit and ends the loop.
    queue_.PostQuit(0);
    dxSystem_.SetWindow(nullptr);
    return 0;
}

void CMainWindow::WriteFrameDump() {
    const char* path = std::getenv("ORBISK_FRAME_DUMP");
    platform::FrameImage image;
    // The result of the write is not used, so a failed dump does not hold up the close.
    if (path && *path && backend_->ReadFrame(image)) platform::WriteBmp24(path, image);
}
