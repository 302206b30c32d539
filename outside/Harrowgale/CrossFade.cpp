// CCrossFade: two colour-only surfaces of the view's size and a byte-wise mix into the target.
#include "CrossFade.h"

#include "Surface.h"

#include <cmath>

CCrossFade::~CCrossFade() {
    ReleaseSurfaces();
}

void CCrossFade::ReleaseSurfaces() {
    if (scene_) scene_->Release();
    if (backScene_) backScene_->Release();
    scene_ = backScene_ = nullptr;
}

bool CCrossFade::Init(int32_t width, int32_t height) {
    ReleaseSurfaces();
    running_ = false;
    scene_ = CSurface::Make(width, height, CSurface::Planes::ColorOnly);
    backScene_ = CSurface::Make(width, height, CSurface::Planes::ColorOnly);
    if (scene_ && backScene_) return true;
    ReleaseSurfaces();
    return false;
}

// The effect's number only names its look, and every number looks the same here; a
// Begin while running starts the transition again.
bool CCrossFade::Begin(int32_t) {
    running_ = true;
    return true;
}

bool CCrossFade::End() {
    running_ = false;
    return true;
}

bool CCrossFade::Update(ISurface* target, float rate) {
    if (!scene_ || !target || target->BitsPerPixel() != 32 || target->Width() != scene_->Width() ||
        target->Height() != scene_->Height())
        return false;
    // The mix reads 0..256 in 256ths, so that rate 1 gives the new picture exactly.
    const float clamped = std::isnan(rate) ? 0.0f : std::fmin(std::fmax(rate, 0.0f), 1.0f);
    const int k = static_cast<int>(std::lround(clamped * 256.0f));
    const int32_t bytesPerRow = scene_->Width() * 4;
    for (int32_t y = 0; y < scene_->Height(); ++y)
        MixRow(backScene_->PixelAddress(0, y), scene_->PixelAddress(0, y), target->PixelAddress(0, y), bytesPerRow, k);
    return true;
}

// Each byte depends only on the two bytes at its own place, so a row may be mixed many
// bytes at a time (the library is built to vectorize this loop).
void CCrossFade::MixRow(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(before[i] + (((after[i] - before[i]) * k) >> 8));
}

ISurface* CCrossFade::GetSceneSurface() {
    return scene_;
}
ISurface* CCrossFade::GetBackSceneSurface() {
    return backScene_;
}
