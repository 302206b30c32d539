// CWindow: one top-level host window; routes its messages to 34 handler slots.
#pragma once

#include "CRect.h"
#include "WindowMessages.h"

#include "WindowBackend.h"

#include <cstdint>
#include <string>

class MessageQueue;

// The handlers take (wParam, lParam) and return the message result; a default marked
// DefaultProc below passes the message on to DefaultProc. The object is never deleted
// through a base pointer and its destruction does not destroy the window.
class CWindow {
  public:
    CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Opens the window on the backend with the title (CP932) and the client size below;
    // WM_CREATE reaches the handlers before it returns. False when the backend cannot.
    bool Create(platform::WindowBackend& backend, MessageQueue& queue);
    // The one window procedure.
    LResult WindowProc(uint32_t message, WParam wParam, LParam lParam);
    // WM_DESTROY, then the platform window goes.
    void DestroyWindow();
    void PostMessage(uint32_t message, WParam wParam = 0, LParam lParam = 0);

    // The platform window; null before creation and after destruction.
    void* GetHandle() const { return handle_; }
    CRect& GetRect() { return rect_; }
    // The backend the window was made on; null before Create.
    platform::WindowBackend* Backend() const { return backend_; }

  protected:
    // What the system does with a message nobody handles.
    LResult DefaultProc(uint32_t message, WParam wParam, LParam lParam);

    virtual LResult OnCreate(WParam, LParam) { return 0; }
    virtual LResult OnPaint(WParam, LParam) { return 0; }
    virtual LResult OnInitMenu(WParam w, LParam l) { return DefaultProc(wm::InitMenu, w, l); }
    virtual LResult OnActivate(WParam w, LParam l) { return DefaultProc(wm::Activate, w, l); }
    virtual LResult OnNcHitTest(WParam w, LParam l) { return DefaultProc(wm::NcHitTest, w, l); }
    virtual LResult OnGetMinMaxInfo(WParam w, LParam l) { return DefaultProc(wm::GetMinMaxInfo, w, l); }
    virtual LResult OnSysCommand(WParam w, LParam l) { return DefaultProc(wm::SysCommand, w, l); }
    virtual LResult OnKeyDown(WParam w, LParam l) { return DefaultProc(wm::KeyDown, w, l); }
    virtual LResult OnKeyUp(WParam w, LParam l) { return DefaultProc(wm::KeyUp, w, l); }
    virtual LResult OnLButtonDown(WParam w, LParam l) { return DefaultProc(wm::LButtonDown, w, l); }
    virtual LResult OnLButtonUp(WParam w, LParam l) { return DefaultProc(wm::LButtonUp, w, l); }
    virtual LResult OnRButtonDown(WParam w, LParam l) { return DefaultProc(wm::RButtonDown, w, l); }
    virtual LResult OnRButtonUp(WParam w, LParam l) { return DefaultProc(wm::RButtonUp, w, l); }
    virtual LResult OnMButtonDown(WParam w, LParam l) { return DefaultProc(wm::MButtonDown, w, l); }
    virtual LResult OnMButtonUp(WParam w, LParam l) { return DefaultProc(wm::MButtonUp, w, l); }
    virtual LResult OnImeComposition(WParam w, LParam l) { return DefaultProc(wm::ImeComposition, w, l); }
    virtual LResult OnImeNotify(WParam w, LParam l) { return DefaultProc(wm::ImeNotify, w, l); }
    virtual LResult OnChar(WParam w, LParam l) { return DefaultProc(wm::Char, w, l); }
    virtual LResult OnSize(WParam w, LParam l) { return DefaultProc(wm::Size, w, l); }
    virtual LResult OnSizing(WParam w, LParam l) { return DefaultProc(wm::Sizing, w, l); }
    virtual LResult OnMove(WParam w, LParam l) { return DefaultProc(wm::Move, w, l); }
    virtual LResult OnMoving(WParam w, LParam l) { return DefaultProc(wm::Moving, w, l); }
    virtual LResult OnMouseMove(WParam, LParam) { return 0; }
    virtual LResult OnCommand(WParam, LParam) { return 0; }
    virtual LResult OnDisplayChange(WParam, LParam) { return 0; }
    virtual LResult OnTimer(WParam, LParam) { return 0; }
    virtual LResult OnMouseWheel(WParam, LParam) { return 0; }
    virtual LResult OnMenuSelect(WParam w, LParam l) { return DefaultProc(wm::MenuSelect, w, l); }
    virtual LResult OnClose(WParam, LParam) {
        DestroyWindow();
        return 0;
    }
    virtual LResult OnDestroy(WParam, LParam);
    virtual LResult OnCloseRequest(WParam, LParam) { return 0; }
    virtual LResult OnJoyMove(WParam w, LParam l) { return DefaultProc(wm::Joy1Move, w, l); }
    virtual LResult OnJoyButtonDown(WParam w, LParam l) { return DefaultProc(wm::Joy1ButtonDown, w, l); }
    virtual LResult OnJoyButtonUp(WParam w, LParam l) { return DefaultProc(wm::Joy1ButtonUp, w, l); }

    // Set by the derived class before Create.
    std::string title_; // CP932
    int32_t initialClientWidth_ = 0;
    int32_t initialClientHeight_ = 0;

  private:
    platform::WindowBackend* backend_ = nullptr;
    MessageQueue* queue_ = nullptr;
    void* handle_ = nullptr;
    CRect rect_;
};
