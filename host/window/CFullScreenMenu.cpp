// The full-screen bar's opening, slide and closing, and the hover that opens it.
#include "CFullScreenMenu.h"

bool CFullScreenMenu::Open(int32_t barHeight) {
    if (!closed_) return false;
    closed_ = false;
    height_ = barHeight;
    slideStart_ = clock_();
    return true;
}

int32_t CFullScreenMenu::Top() const {
    const uint32_t elapsed = clock_() - slideStart_;
    if (elapsed >= static_cast<uint32_t>(kSlideMilliseconds)) return 0;
    return static_cast<int32_t>(elapsed) * height_ / kSlideMilliseconds - height_;
}

void CFullScreenMenu::CheckCursor(int32_t cursorY) {
    // The bar's bottom is its height below the top of the screen.
    if (!closed_ && Top() + height_ + 1 < cursorY) closed_ = true;
}

bool TopEdgeHover::Check(int32_t y, uint32_t now) {
    if (y != 0) {
        hovering_ = false;
        return false;
    }
    if (!hovering_) {
        hovering_ = true;
        since_ = now;
        return false;
    }
    // The flag stays set: the bar refuses to open twice.
    return now - since_ >= kDelayMilliseconds;
}
