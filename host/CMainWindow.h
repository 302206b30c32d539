// CMainWindow: the game's one window and the services bound to it.
#pragma once

#include "CReset.h"

#include "WindowBackend.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CMainSystem;

// For now it holds what start-up and shutdown need: the platform window (shown by the
// headless backend to nobody), the close request and the shutdown pump. The main
// surface, its presentation and the input objects live here too once they exist; the
// calls below mark the places where the start-up and run cycle use them.
class CMainWindow {
  public:
    explicit CMainWindow(CMainSystem& system);
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // Opens the window with the game name (CP932) as its title and the view as its
    // client size. False, without a message, when the platform cannot make it.
    bool Create(std::string_view title, int32_t viewWidth, int32_t viewHeight);
    // The platform window, the owner of message boxes; null before Create and after close.
    void* GetHandle() const;

    CReset& GetReset() { return reset_; }

    // The main surface: cleared to black before each run and by a restart request.
    void ClearMainSurface() {}
    void PresentMainSurface() {}
    // Releases the surface, presenter and device at shutdown.
    void ReleaseDisplay() {}

    // Dispatches the queued events. False once the window has closed (or was never
    // made) and while a restart is pending.
    bool PumpMessages();
    // Blocks until an event is queued (waking now and then).
    void WaitForMessage();
    // Asks for the window to close at the end of the next pump: the system releases its
    // run's objects, and the window hides and is destroyed.
    void PostCloseRequest() { closeRequested_ = backend_ != nullptr; }

  private:
    void OnCloseRequest();

    CMainSystem& system_;
    CReset reset_;
    std::unique_ptr<platform::WindowBackend> backend_; // null without a window
    bool closeRequested_ = false;
};
