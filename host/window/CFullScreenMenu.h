// CFullScreenMenu: the menu bar of the full-screen window, which slides down over the top
// of the picture when the cursor rests on the top row and goes when it leaves downward.
#pragma once

#include <cstdint>

class CFullScreenMenu {
  public:
    using ClockSource = uint32_t (*)();
    explicit CFullScreenMenu(ClockSource clock) : clock_(clock) {}

    // False while it is open already.
    bool Open(int32_t barHeight);
    void Close() { closed_ = true; }
    bool IsOpen() const { return !closed_; }
    // The bar's top edge now: from -height up to 0 over the slide's 150 ms.
    int32_t Top() const;
    // Closes the bar when the cursor lies more than one pixel below it.
    void CheckCursor(int32_t cursorY);

    static constexpr int32_t kSlideMilliseconds = 150;

  private:
    ClockSource clock_;
    uint32_t slideStart_ = 0;
    int32_t height_ = 0;
    bool closed_ = true;
};

// The top-edge hover of the full-screen window: 300 ms on the top pixel row opens the bar.
class TopEdgeHover {
  public:
    // True when the bar is to open now; y is the cursor's client row.
    bool Check(int32_t y, uint32_t now);

    static constexpr uint32_t kDelayMilliseconds = 300;

  private:
    bool hovering_ = false;
    uint32_t since_ = 0;
};
