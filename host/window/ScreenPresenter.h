// ScreenPresenter: puts the main surface on the main window's client area, centred 1:1
// on black, and maps points between client and surface coordinates.
#pragma once

#include "WindowBackend.h"

#include <cstdint>

class CMainSurface;

// The Direct3D paths (a device, magnification, listeners that draw the view) come with
// the Direct3D presentation; until then every frame takes the plain copy, which is what
// a window no larger than the surface gets anyway.
class ScreenPresenter {
  public:
    void SetSurface(CMainSurface* surface) { surface_ = surface; }
    void SetBackend(platform::WindowBackend* backend) { backend_ = backend; }

    // Presents the rectangle (x, y, w, h) of the surface; true when nothing needed doing.
    bool Present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t filterMode);
    // The window's picture has to be drawn again: the whole surface.
    void OnPaint();
    // True when the client point lies on the picture; the outputs are the surface point
    // either way.
    bool ClientToSurface(int32_t clientX, int32_t clientY, int32_t& surfaceX, int32_t& surfaceY) const;
    // Always true for the plain copy, even outside the client area.
    bool SurfaceToClient(int32_t surfaceX, int32_t surfaceY, int32_t& clientX, int32_t& clientY) const;

    // Client pixels per surface pixel: the plain copy draws 1:1.
    float GetScaleX() const { return 1.0f; }
    float GetScaleY() const { return 1.0f; }

    void SetTargetSize(int32_t width, int32_t height) {
        targetWidth_ = width;
        targetHeight_ = height;
    }
    int32_t TargetWidth() const { return targetWidth_; }
    int32_t TargetHeight() const { return targetHeight_; }
    // While suspended every presentation returns at once (the window is being switched).
    void SetSuspended(bool suspended) { suspended_ = suspended; }

  private:
    // Where the surface's origin lies in the client area: centred, negative (cropping
    // both sides) when the client area is smaller.
    int32_t OffsetX() const;
    int32_t OffsetY() const;
    void PresentCopy(int32_t x, int32_t y, int32_t width, int32_t height);

    CMainSurface* surface_ = nullptr;
    platform::WindowBackend* backend_ = nullptr;
    bool suspended_ = false;
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
};
