// The cursor in view coordinates and its glide.
#include "ViewCursor.h"

#include <cmath>

// Converts between view points and the client pixels that the backend uses, with the presenter
// doing the mapping in both directions. Placing and gliding both end in PutInClient, which refuses
// points outside the client area, so a glide stops at the first refused step.
bool ViewCursor::GetPosInView(int32_t& x, int32_t& y) const {
    int32_t clientX = 0, clientY = 0;
    if (!active_ || !backend_ || !backend_->GetCursor(clientX, clientY)) return false;
    return presenter_.ClientToSurface(clientX, clientY, x, y);
}

bool ViewCursor::SetPosInView(int32_t x, int32_t y) {
    int32_t clientX = 0, clientY = 0;
    if (!active_ || !presenter_.SurfaceToClient(x, y, clientX, clientY)) return false;
    return PutInClient(clientX, clientY);
}

bool ViewCursor::PutInClient(int32_t x, int32_t y) {
    if (!backend_ || backend_->IsMinimized()) return false;
    platform::WindowRect client = backend_->GetPlacement();
    if (x < 0 || x >= client.width || y < 0 || y >= client.height) return false;
    return backend_->WarpCursor(x, y);
}

void ViewCursor::GlideTo(int32_t x, int32_t y) {
    int32_t targetX = 0, targetY = 0, startX = 0, startY = 0;
    if (!backend_ || !presenter_.SurfaceToClient(x, y, targetX, targetY) ||
        !backend_->GetCursor(startX, startY))
        return;
    const int64_t dx = targetX - startX;
    const int64_t dy = targetY - startY;
    const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const double viewWidth = view_.GetWidth();
    // In a view 800 wide, a distance of 400 gives 100 * 400 / 320 = 125 ms.
    const uint32_t duration =
        viewWidth > 0 ? static_cast<uint32_t>(glideFactor_ * distance / (viewWidth / 2.5)) : 0;
    const uint32_t start = clock_();
    int32_t lastX = startX, lastY = startY;
    for (;;) {
        // Unsigned subtraction stays right when the clock wraps past zero.
        const uint32_t elapsed = clock_() - start;
        // This also catches a duration of 0 before the divisions below, and lands exactly on the
        // target.
        if (elapsed >= duration) {
            PutInClient(targetX, targetY);
            return;
        }
        // Each step is computed from the start point, so rounding does not add up.
        const int32_t stepX = startX + static_cast<int32_t>(dx * elapsed / duration);
        const int32_t stepY = startY + static_cast<int32_t>(dy * elapsed / duration);
        // Each step is a request to the display: only real moves are sent.
        if (stepX == lastX && stepY == lastY) continue;
        if (!PutInClient(stepX, stepY)) return;
        lastX = stepX;
        lastY = stepY;
    }
}
