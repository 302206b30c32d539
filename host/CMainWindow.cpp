// The main window on the platform's window backend: creation, the close request and the
// shutdown pump.
#include "CMainWindow.h"

#include "CMainSystem.h"

#include "Encoding.h"

namespace {
constexpr int32_t kWaitSliceMilliseconds = 1000;
}

CMainWindow::CMainWindow(CMainSystem& system) : system_(system), reset_(*this, system) {}

bool CMainWindow::Create(std::string_view title, int32_t viewWidth, int32_t viewHeight) {
    backend_ = platform::CreateWindowBackend(platform::DefaultWindowBackendName());
    if (!backend_ || !backend_->Create(platform::Cp932ToUtf8(title), viewWidth, viewHeight)) {
        backend_.reset();
        return false;
    }
    backend_->Show(true);
    return true;
}

void* CMainWindow::GetHandle() const {
    return backend_ ? backend_->GetHandle() : nullptr;
}

bool CMainWindow::PumpMessages() {
    if (!backend_ || system_.IsResetRequested()) return false;
    platform::WindowEvent event;
    while (backend_->PollEvent(event)) {
        // Closing the window, or a signal to end, ends the game without a question.
        if (event.type == platform::WindowEventType::Close || event.type == platform::WindowEventType::Quit)
            PostCloseRequest();
    }
    if (closeRequested_) OnCloseRequest();
    return backend_ != nullptr;
}

void CMainWindow::WaitForMessage() {
    if (backend_) backend_->WaitEvent(kWaitSliceMilliseconds);
}

void CMainWindow::OnCloseRequest() {
    closeRequested_ = false;
    system_.OnMainWindowClosing();
    backend_->Show(false);
    backend_->Destroy();
    backend_.reset();
}
