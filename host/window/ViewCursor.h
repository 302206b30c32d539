// ViewCursor: the mouse cursor in game-view coordinates: reading, placing and gliding.
#pragma once

#include "ScreenPresenter.h"

#include "IWindow.h"
#include "WindowBackend.h"

#include <cstdint>

class ViewCursor {
  public:
    using ClockSource = uint32_t (*)();

    // `active` is the main window's active flag; `view` holds the view size.
    ViewCursor(const bool& active, const ScreenPresenter& presenter, IRect& view, ClockSource clock)
        : active_(active), presenter_(presenter), view_(view), clock_(clock) {}

    void SetBackend(platform::WindowBackend* backend) { backend_ = backend; }

    bool IsActive() const { return active_; }
    // False while inactive or when the cursor lies outside the picture (the outputs then
    // hold the point it maps to, when it was read).
    bool GetPosInView(int32_t& x, int32_t& y) const;
    // Puts the cursor at a view point at once; false while inactive or outside the client area.
    bool SetPosInView(int32_t x, int32_t y);
    // Moves the cursor there in a straight line, crossing the view's width in 250 ms;
    // returns when it arrives or a step leaves the client area. Nothing is pumped meanwhile.
    void GlideTo(int32_t x, int32_t y);

  private:
    // Only a point inside the client area of a window that is not minimized.
    bool PutInClient(int32_t x, int32_t y);

    const bool& active_;
    const ScreenPresenter& presenter_;
    IRect& view_;
    ClockSource clock_;
    platform::WindowBackend* backend_ = nullptr;
    int32_t glideFactor_ = 100;
};
