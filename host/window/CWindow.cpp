// The window base class: creation, destruction and the routing of messages to handlers.
#include "CWindow.h"

#include "VirtualKeys.h"

#include "MessageQueue.h"

#include "Encoding.h"

// Ties a window object to its backend and queue, then sends messages through one switch to virtual
// handlers. Create opens the platform window, stores the links and runs the create handler.
// DestroyWindow runs the destroy handler, whose base version queues the quit, and then drops the
// window. Messages without a case, and many default handlers, end in DefaultProc, where Alt+F4
// becomes a close.
bool CWindow::Create(platform::WindowBackend& backend, MessageQueue& queue) {
    if (!backend.Create(platform::Cp932ToUtf8(title_), initialClientWidth_, initialClientHeight_))
        return false;
    backend_ = &backend;
    queue_ = &queue;
    handle_ = backend.GetHandle();
    queue.SetEventWindow(this);
    // The links and the handle are stored first, so the create handler can already post messages
    // and read the handle. Its result is ignored and cannot stop the creation.
    WindowProc(wm::Create, 0, 0);
    return true;
}

void CWindow::DestroyWindow() {
    // The handle doubles as the open flag: before Create, or after an earlier destruction, there
    // is nothing to do.
    if (!handle_) return;
    WindowProc(wm::Destroy, 0, 0);
    // The destroy handler has run while the window still existed; the queue forgets the window
    // before the backend drops it.
    queue_->ForgetWindow(this);
    backend_->Destroy();
    handle_ = nullptr;
}

void CWindow::PostMessage(uint32_t message, WParam wParam, LParam lParam) {
    // Before the first successful Create there is no queue, and the message is dropped.
    if (queue_) queue_->Post(Message{this, message, wParam, lParam});
}

LResult CWindow::DefaultProc(uint32_t message, WParam wParam, LParam) {
    // A close gets here only when a handler passes it on, as the base OnClose destroys the window
    // itself.
    if (message == wm::Close) DestroyWindow();
    // Alt+F4 is the system's close key: it asks the window to close.
    if (message == wm::SysKeyDown && wParam == static_cast<WParam>(platform::vk::F1 + 3))
        return WindowProc(wm::Close, 0, 0);
    return 0;
}

// An override that does not call this version leaves the quit unposted.
LResult CWindow::OnDestroy(WParam, LParam) {
    if (queue_) queue_->PostQuit(0);
    return 0;
}

LResult CWindow::WindowProc(uint32_t message, WParam w, LParam l) {
    switch (message) {
    case wm::Create:
        return OnCreate(w, l);
    case wm::Paint:
        return OnPaint(w, l);
    case wm::InitMenu:
        return OnInitMenu(w, l);
    case wm::Activate:
        return OnActivate(w, l);
    case wm::NcHitTest:
        return OnNcHitTest(w, l);
    case wm::GetMinMaxInfo:
        return OnGetMinMaxInfo(w, l);
    case wm::SysCommand:
        return OnSysCommand(w, l);
    case wm::KeyDown:
        return OnKeyDown(w, l);
    case wm::KeyUp:
        return OnKeyUp(w, l);
    case wm::LButtonDown:
        return OnLButtonDown(w, l);
    case wm::LButtonUp:
        return OnLButtonUp(w, l);
    case wm::RButtonDown:
        return OnRButtonDown(w, l);
    case wm::RButtonUp:
        return OnRButtonUp(w, l);
    case wm::MButtonDown:
        return OnMButtonDown(w, l);
    case wm::MButtonUp:
        return OnMButtonUp(w, l);
    case wm::ImeComposition:
        return OnImeComposition(w, l);
    case wm::ImeNotify:
        return OnImeNotify(w, l);
    case wm::Char:
        return OnChar(w, l);
    case wm::Size:
        return OnSize(w, l);
    case wm::Sizing:
        return OnSizing(w, l);
    case wm::Move:
        return OnMove(w, l);
    case wm::Moving:
        return OnMoving(w, l);
    case wm::MouseMove:
        return OnMouseMove(w, l);
    case wm::Command:
        return OnCommand(w, l);
    case wm::DisplayChange:
        return OnDisplayChange(w, l);
    case wm::Timer:
        return OnTimer(w, l);
    case wm::MouseWheel:
        return OnMouseWheel(w, l);
    case wm::MenuSelect:
        return OnMenuSelect(w, l);
    case wm::Close:
        return OnClose(w, l);
    case wm::Destroy:
        return OnDestroy(w, l);
    case wm::CloseRequest:
        return OnCloseRequest(w, l);
    case wm::Joy1Move:
        return OnJoyMove(w, l);
    case wm::Joy1ButtonDown:
        return OnJoyButtonDown(w, l);
    case wm::Joy1ButtonUp:
        return OnJoyButtonUp(w, l);
    default:
        return DefaultProc(message, w, l);
    }
}
