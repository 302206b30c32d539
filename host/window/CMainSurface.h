// CMainSurface: the main surface behind IMainSurface, a member of the main window.
#pragma once

#include "DibSection.h"

#include "ISurface.h"

class ScreenPresenter;

// Counts references without ever freeing itself; it has no alpha plane (the alpha byte
// of each pixel exists but means nothing).
class CMainSurface : public IMainSurface {
  public:
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override;
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return dib_.PixelAddress(x, y); }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return dib_.Width(); }
    int32_t Height() override { return dib_.Height(); }
    int32_t BitsPerPixel() override { return dib_.BitsPerPixel(); }
    int32_t Pitch() override { return dib_.Pitch(); }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return dib_.HasBitmap(); }
    bool HasAlpha() override { return false; }
    // Presents through the owner's presenter and keeps the outcome; true without one.
    void Update(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The presenter and the filter mode of the window that owns the surface.
    void SetOwner(ScreenPresenter* presenter, const int32_t* filterMode) {
        presenter_ = presenter;
        filterMode_ = filterMode;
    }
    DibSection& Dib() { return dib_; }
    // Also forgets a failed presentation.
    void ReleaseDib();
    bool GetLastUpdateResult() const { return lastUpdateResult_; }
    // Calls of Update since the start: the game's frames.
    uint32_t FramesPresented() const { return framesPresented_; }

  private:
    int32_t references_ = 1;
    DibSection dib_;
    bool lastUpdateResult_ = true;
    ScreenPresenter* presenter_ = nullptr;
    const int32_t* filterMode_ = nullptr;
    uint32_t framesPresented_ = 0;
};
