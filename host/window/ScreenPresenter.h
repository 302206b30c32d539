// ScreenPresenter: puts the main surface on the main window's client area: a plain
// centred copy, or through the GPU device (magnified, or drawn by the device's
// listeners); recovers a lost device, maps points between client and surface, and reads
// a listener-drawn picture back for screenshots.
#pragma once

#include "ScreenRenderer.h"
#include "WindowBackend.h"

#include <cstdint>

class CDXSystem;
class CMainSurface;

// The plain copy presents exactly while no device exists and none is wanted (a client
// area no larger than the surface, no listener drawing, vertical sync off), and for good
// after a failed build. Once a device exists every frame goes through it, also at 1:1.
class ScreenPresenter {
  public:
    ScreenPresenter() = default;
    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    void SetSurface(CMainSurface* surface) { surface_ = surface; }
    void SetBackend(platform::WindowBackend* backend) { backend_ = backend; }
    // The renderer draws through the same system.
    void SetDXSystem(CDXSystem* system) {
        dxSystem_ = system;
        renderer_.SetDXSystem(system);
    }

    // Presents the rectangle (x, y, w, h) of the surface; the device paths draw all of
    // it. True when nothing needed doing; false when a lost device could not be rebuilt
    // or the device path failed.
    bool Present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t filterMode);
    // The window's picture has to be drawn again: the whole surface.
    void OnPaint();
    // True when the client point lies on the picture. The plain copy stores the surface
    // point either way; the device path leaves the outputs alone outside the picture.
    bool ClientToSurface(int32_t clientX, int32_t clientY, int32_t& surfaceX, int32_t& surfaceY) const;
    // The plain copy: always true, even outside the client area.
    bool SurfaceToClient(int32_t surfaceX, int32_t surfaceY, int32_t& clientX, int32_t& clientY) const;
    // When the listeners draw the view, their picture into the main surface; true when
    // the surface already holds the picture.
    bool ReadBackView();

    bool IsDirect3DActive() const;
    bool IsScaling() const;
    // Client pixels per surface pixel of the last build; 1 before any and for the plain
    // copy after a failed build.
    float GetScaleX() const;
    float GetScaleY() const;
    bool IsGdiFallback() const { return gdiFallback_; }

    void SetTargetSize(int32_t width, int32_t height) {
        targetWidth_ = width;
        targetHeight_ = height;
    }
    int32_t TargetWidth() const { return targetWidth_; }
    int32_t TargetHeight() const { return targetHeight_; }
    // While suspended every presentation returns at once (the window or the device is
    // being switched).
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    ScreenRenderer& GetRenderer() { return renderer_; }

  private:
    // A lost device: the renderer's resources dropped, the device made anew, the
    // resources made again. False when that fails.
    bool RecoverDevice();
    // Builds the renderer when a device exists or is wanted and the build's choices changed.
    void Prepare(int32_t filterMode);
    bool PresentGdi(int32_t x, int32_t y, int32_t width, int32_t height);
    bool ListenersDraw() const;
    // Whether points map through the renderer's scaled picture rather than through
    // the plain copy at 1:1.
    bool IsPictureMagnifiable() const;
    // Where the surface's origin lies in the client area for the plain copy: centred,
    // negative (cropping both sides) when the client area is smaller.
    int32_t OffsetX() const;
    int32_t OffsetY() const;

    ScreenRenderer renderer_;
    CMainSurface* surface_ = nullptr;
    CDXSystem* dxSystem_ = nullptr;
    platform::WindowBackend* backend_ = nullptr;
    bool gdiFallback_ = false; // once raised, for the rest of the run
    bool suspended_ = false;
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
};
