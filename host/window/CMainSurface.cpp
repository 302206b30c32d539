// The main surface: reference count, presentation and its outcome.
#include "CMainSurface.h"

#include "ScreenPresenter.h"

// Counts references without freeing the object and hands presentation to the presenter, counting
// every request as a game frame.
int32_t CMainSurface::Release() {
    if (references_ <= 0) return 0;
    return --references_;
}

void CMainSurface::Update(int32_t x, int32_t y, int32_t width, int32_t height) {
    ++framesPresented_;
    // Nothing to show counts as success and clears an earlier failure.
    if (!dib_.IsCreated() || !presenter_) {
        lastUpdateResult_ = true;
        return;
    }
    lastUpdateResult_ = presenter_->Present(x, y, width, height, filterMode_ ? *filterMode_ : 0);
}

void CMainSurface::ReleaseDib() {
    dib_.Release();
    lastUpdateResult_ = true;
}
