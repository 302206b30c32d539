// CCrossFade: two colour-only surfaces of the view's size and a byte-wise mix into the target.
#include "CrossFade.h"

#include "CrossFadeLanes.h"
#include "Surface.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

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

namespace {

// In 16-bit lanes: (s - b) × 128 fits a signed lane, and the high half of its product with
// 2k is ((s - b) × k) >> 8, floored as the shift floors.
struct Sse2Lanes {
    using Vector = __m128i;
    static constexpr int32_t kBytes = 16;

    static Vector Weight(int k) { return _mm_set1_epi16(static_cast<int16_t>(2 * k)); }
    static Vector Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void Store(uint8_t* at, Vector bytes) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); }
    static Vector MixWide(Vector old, Vector now, Vector weight) {
        return _mm_add_epi16(old, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(now, old), 7), weight));
    }
    static Vector Mix(Vector old, Vector now, Vector weight) {
        const Vector zero = _mm_setzero_si128();
        return _mm_packus_epi16(MixWide(_mm_unpacklo_epi8(old, zero), _mm_unpacklo_epi8(now, zero), weight),
                                MixWide(_mm_unpackhi_epi8(old, zero), _mm_unpackhi_epi8(now, zero), weight));
    }
};

// Asked once, at load; the processor model is read first, as no constructor may have yet.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

} // namespace

// The widest registers first, then 16 bytes, then byte by byte: the same bytes either way.
// The ends of the fade are the pictures themselves, copied (moved: the target may be one).
void CCrossFade::MixRow(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k) {
    if (k == 0 || k == 256) {
        std::memmove(out, k == 0 ? before : after, static_cast<size_t>(count));
        return;
    }
    int32_t i = kHasAvx2 ? MixLanesAvx2(before, after, out, count, k) : 0;
    i += MixLanes<Sse2Lanes>(before + i, after + i, out + i, count - i, k);
    for (; i < count; ++i)
        out[i] = static_cast<uint8_t>(before[i] + (((after[i] - before[i]) * k) >> 8));
}

ISurface* CCrossFade::GetSceneSurface() {
    return scene_;
}
ISurface* CCrossFade::GetBackSceneSurface() {
    return backScene_;
}
