// Presentation of the main surface: the plain 1:1 copy, centred, and point mapping.
#include "ScreenPresenter.h"

#include "CMainSurface.h"

int32_t ScreenPresenter::OffsetX() const {
    return (targetWidth_ - surface_->Width()) / 2;
}
int32_t ScreenPresenter::OffsetY() const {
    return (targetHeight_ - surface_->Height()) / 2;
}

bool ScreenPresenter::Present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
    if (suspended_ || !surface_ || width <= 0 || height <= 0) return true;
    PresentCopy(x, y, width, height);
    return true;
}

void ScreenPresenter::OnPaint() {
    if (!surface_ || !surface_->HasPixel()) return;
    PresentCopy(0, 0, surface_->Width(), surface_->Height());
}

// A failed copy is not reported: the next frame tries again.
void ScreenPresenter::PresentCopy(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!backend_ || !surface_->HasPixel()) return;
    platform::FrameSource picture{surface_->PixelAddress(0, 0), surface_->Pitch(), surface_->Width(),
                                  surface_->Height()};
    backend_->Present(picture, platform::WindowRect{x, y, width, height}, OffsetX(), OffsetY());
}

bool ScreenPresenter::ClientToSurface(int32_t clientX, int32_t clientY, int32_t& surfaceX,
                                      int32_t& surfaceY) const {
    if (!surface_) return false;
    surfaceX = clientX - OffsetX();
    surfaceY = clientY - OffsetY();
    return surfaceX >= 0 && surfaceX < surface_->Width() && surfaceY >= 0 && surfaceY < surface_->Height();
}

bool ScreenPresenter::SurfaceToClient(int32_t surfaceX, int32_t surfaceY, int32_t& clientX,
                                      int32_t& clientY) const {
    if (!surface_) return false;
    clientX = surfaceX + OffsetX();
    clientY = surfaceY + OffsetY();
    return true;
}
