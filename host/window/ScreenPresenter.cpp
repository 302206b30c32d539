// Presentation of the main surface: the choice of path, device recovery, the plain copy
// and point mapping.
#include "ScreenPresenter.h"

#include "CDXSystem.h"
#include "CMainSurface.h"

// The margin left of the unscaled picture; needs a surface. A 640 wide surface in an 800 wide
// target gives 80. A surface wider than the target gives a negative offset, so its middle is what
// shows.
int32_t ScreenPresenter::OffsetX() const {
    return (targetWidth_ - surface_->Width()) / 2;
}
int32_t ScreenPresenter::OffsetY() const {
    return (targetHeight_ - surface_->Height()) / 2;
}

bool ScreenPresenter::IsDirect3DActive() const {
    // The fallback outranks the device: after a failed build a device may still exist, but it is
    // not drawn with.
    return !gdiFallback_ && dxSystem_ && dxSystem_->HasDevice();
}

bool ScreenPresenter::IsScaling() const {
    // One smaller side is enough: 640 x 480 in a target of 640 x 600 counts as scaling.
    return surface_ && (surface_->Width() < targetWidth_ || surface_->Height() < targetHeight_);
}

bool ScreenPresenter::ListenersDraw() const {
    return dxSystem_ && dxSystem_->AnyWantsToDraw();
}

bool ScreenPresenter::IsPictureMagnifiable() const {
    // A failed build may leave the renderer its device, but the plain copy shows the picture.
    return !gdiFallback_ && renderer_.HasDevice();
}

float ScreenPresenter::GetScaleX() const {
    // The factor comes from the sizes the renderer was last built for: 640 drawn as 960 gives 1.5.
    // Before a build the source size is not positive, and testing it also keeps the division from
    // 0.
    const int32_t built = renderer_.SourceWidth();
    // The plain copy after a failed build is never magnified.
    return !gdiFallback_ && built > 0 ? static_cast<float>(renderer_.ScaledWidth()) / static_cast<float>(built)
                                      : 1.0f;
}

float ScreenPresenter::GetScaleY() const {
    const int32_t built = renderer_.SourceHeight();
    // The plain copy after a failed build is never magnified.
    return !gdiFallback_ && built > 0 ? static_cast<float>(renderer_.ScaledHeight()) / static_cast<float>(built)
                                      : 1.0f;
}

// A lost device is recovered first, then the renderer is built for the current target, and only
// then is a path chosen. Having nothing to draw counts as success; false comes from a failed
// recovery or a failed draw.
bool ScreenPresenter::Present(int32_t x, int32_t y, int32_t width, int32_t height, int32_t filterMode) {
    if (suspended_ || !surface_ || width <= 0 || height <= 0) return true;
    if (!RecoverDevice()) return false;
    Prepare(filterMode);
    // Asked after Prepare, which may have just made the device or turned to the fallback.
    if (gdiFallback_ || !dxSystem_ || !dxSystem_->HasDevice()) {
        PresentGdi(x, y, width, height);
        return true;
    }
    const bool scaling = IsScaling();
    // Two questions give four paths: whether listeners draw the frame or the surface is shown, and
    // whether the result is scaled to the target.
    if (ListenersDraw()) return scaling ? renderer_.DrawListenersScaled() : renderer_.DrawListeners();
    return scaling ? renderer_.DrawSurfaceScaled() : renderer_.DrawSurface();
}

void ScreenPresenter::Prepare(int32_t filterMode) {
    if (gdiFallback_ || !dxSystem_ || !surface_) return;
    if (!dxSystem_->HasDevice()) {
        // A device is made only for something the plain copy does not offer: scaling, listeners
        // that draw, or vertical sync.
        const bool wanted = IsScaling() || ListenersDraw() || dxSystem_->IsVsyncWanted();
        if (!wanted) return;
    }
    const bool scaleListeners = dxSystem_->HasDevice() && ListenersDraw() && IsScaling();
    // Keeps the build from being repeated for every frame; a change of target size or filter mode
    // brings a new one.
    if (renderer_.IsBuiltFor(scaleListeners, targetWidth_, targetHeight_, filterMode)) return;
    // The build makes the device when there is none.
    if (!renderer_.Build(scaleListeners, targetWidth_, targetHeight_, filterMode, *surface_)) gdiFallback_ = true;
}

bool ScreenPresenter::RecoverDevice() {
    // The chain runs strictly in order: the renderer lets go of its resources, the device is
    // released and remade, and the renderer takes them up again. The first failure stops it, and
    // Present then reports false.
    if (gdiFallback_ || !dxSystem_ || !dxSystem_->CheckDeviceLost()) return true;
    // A lost device is never reset in place: it is released and made anew.
    return renderer_.OnDeviceLost() && dxSystem_->ReleaseDevice() && dxSystem_->RecreateDevice() &&
           renderer_.OnDeviceReset();
}

// A failed copy is not reported: the next frame tries again.
bool ScreenPresenter::PresentGdi(int32_t x, int32_t y, int32_t width, int32_t height) {
    // The pixels are tested before their address is taken, as the copy reads straight from the
    // surface's memory.
    if (!backend_ || !surface_->HasPixel()) return false;
    platform::FrameSource picture{surface_->PixelAddress(0, 0), surface_->Pitch(), surface_->Width(),
                                  surface_->Height()};
    return backend_->Present(picture, platform::WindowRect{x, y, width, height}, OffsetX(), OffsetY());
}

void ScreenPresenter::OnPaint() {
    // With an active device the picture is not copied here; the whole surface is marked for an
    // update instead.
    if (IsDirect3DActive()) {
        if (surface_) surface_->Update(0, 0, surface_->Width(), surface_->Height());
        return;
    }
    // The backend paints the rest of the client area black itself.
    if (!surface_ || !surface_->HasPixel() || surface_->Width() <= 0 || surface_->Height() <= 0) return;
    PresentGdi(0, 0, surface_->Width(), surface_->Height());
}

bool ScreenPresenter::ClientToSurface(int32_t clientX, int32_t clientY, int32_t& surfaceX,
                                      int32_t& surfaceY) const {
    if (!surface_) return false;
    if (IsPictureMagnifiable()) {
        const int32_t scaledWidth = renderer_.ScaledWidth();
        const int32_t scaledHeight = renderer_.ScaledHeight();
        // The magnified picture is centred in the target. For 640 x 480 drawn as 960 x 720 in 1280
        // x 720, client x 640 lies 480 into the picture and maps to surface x 320.
        const int32_t px = clientX - (targetWidth_ - scaledWidth) / 2;
        const int32_t py = clientY - (targetHeight_ - scaledHeight) / 2;
        // Points in the black bars are refused with the outputs left unwritten. An empty scaled
        // size is refused here too, which keeps the divisions below from dividing by 0.
        if (px < 0 || px >= scaledWidth || py < 0 || py >= scaledHeight) return false;
        // Multiplied in 64 bits before dividing, so the product cannot overflow and the fraction
        // is cut only once.
        surfaceX = static_cast<int32_t>(int64_t{px} * surface_->Width() / scaledWidth);
        surfaceY = static_cast<int32_t>(int64_t{py} * surface_->Height() / scaledHeight);
        return true;
    }
    surfaceX = clientX - OffsetX();
    surfaceY = clientY - OffsetY();
    // On this path the outputs are written even for a point outside the surface, so callers must
    // go by the result.
    return surfaceX >= 0 && surfaceX < surface_->Width() && surfaceY >= 0 && surfaceY < surface_->Height();
}

bool ScreenPresenter::SurfaceToClient(int32_t surfaceX, int32_t surfaceY, int32_t& clientX,
                                      int32_t& clientY) const {
    if (!surface_) return false;
    if (IsPictureMagnifiable()) {
        const int32_t width = surface_->Width();
        const int32_t height = surface_->Height();
        // An empty surface would make the scaling below divide by 0.
        if (width <= 0 || height <= 0) return false;
        const int32_t scaledWidth = renderer_.ScaledWidth();
        const int32_t scaledHeight = renderer_.ScaledHeight();
        // The reverse of ClientToSurface: surface x 320 of 640 becomes 480 of 960, plus the margin
        // of 160 gives 640. The result tells whether the point lies inside the target, and the
        // outputs are written either way.
        clientX = static_cast<int32_t>(int64_t{surfaceX} * scaledWidth / width) + (targetWidth_ - scaledWidth) / 2;
        clientY = static_cast<int32_t>(int64_t{surfaceY} * scaledHeight / height) + (targetHeight_ - scaledHeight) / 2;
        return clientX >= 0 && clientX < targetWidth_ && clientY >= 0 && clientY < targetHeight_;
    }
    clientX = surfaceX + OffsetX();
    clientY = surfaceY + OffsetY();
    // The plain path does not test the target's bounds: with a surface it always succeeds, even
    // for a point cut off at the edge.
    return true;
}

bool ScreenPresenter::ReadBackView() {
    // Without a device or drawing listeners there is nothing to read back, which counts as
    // success. Otherwise a lost device has to be recovered before the read.
    if (gdiFallback_ || !dxSystem_ || !dxSystem_->HasDevice() || !ListenersDraw()) return true;
    return RecoverDevice() && renderer_.ReadBackListeners();
}
