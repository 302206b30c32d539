// Blit2DKey: building the key of a plain sprite, finding its member, counting its fill.
#include "Blit2DKey.h"

namespace {

constexpr int32_t kMethodShift = 24;

// Only the low byte counts, as in the transform itself: a word of 256 passes as 0 and -1 as 255.
bool LowByteIs(int32_t word, int32_t value) {
    return (word & 0xFF) == value;
}

void AddWrapping(int32_t& counter, int32_t width, int32_t height) {
    // Signed overflow is undefined, so product and sum are taken modulo 2^32: 65536 x 65536 adds
    // 0.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) +
                                   static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
}

} // namespace

bool HasColorTransform(const SpriteColor& addColor, const SpriteColor& mulColor) {
    // Neutral colours must skip the transform, which is not exact for them: (255 x 255) >> 8 gives
    // 254.
    return !LowByteIs(addColor.r, 0) || !LowByteIs(addColor.g, 0) || !LowByteIs(addColor.b, 0) ||
           !LowByteIs(addColor.a, 0) || !LowByteIs(mulColor.r, 255) || !LowByteIs(mulColor.g, 255) ||
           !LowByteIs(mulColor.b, 255);
}

Blit2DKey MakeBlit2DKey(int32_t drawMethod, const SpriteColor& addColor, const SpriteColor& mulColor,
                        bool hasAlphaClipper, int32_t rate, bool sourceHasAlpha, bool simd,
                        int32_t clippedWidth) {
    uint32_t flags = 0;
    // Below four pixels Row cannot form a group.
    if (simd && clippedWidth >= 4) flags |= Blit2DFlag::UseSse2;
    if (HasColorTransform(addColor, mulColor)) flags |= Blit2DFlag::ColorTransform;
    if (hasAlphaClipper) flags |= Blit2DFlag::AlphaClip;
    // As a factor, 255 would still change the result: with a clipper alpha of 255, (255 x 255) >>
    // 8 is 254.
    if (rate != 255) flags |= Blit2DFlag::BlendRate;
    if (sourceHasAlpha) flags |= Blit2DFlag::SourceAlpha;
    const int32_t method = drawMethod >= 0 && drawMethod < kDrawMethodCount ? drawMethod : -1;
    return static_cast<int32_t>(static_cast<uint32_t>(method) << kMethodShift | flags);
}

Blit2DKernel Blit2DKernelOf(Blit2DKey key) {
    // The signed shift brings back -1 from a key of 0xFF000000 + flags, which the range test then
    // turns into null.
    const int32_t method = key >> kMethodShift;
    if (method < 0 || method >= kDrawMethodCount) return nullptr;
    return kBlitSprite2D[Blit2DMemberIndex(static_cast<DrawMethod>(method), static_cast<uint32_t>(key))];
}

bool Blit2DKeyReplacesTarget(Blit2DKey key) {
    constexpr uint32_t kFactors = Blit2DFlag::AlphaClip | Blit2DFlag::BlendRate | Blit2DFlag::SourceAlpha;
    // ColorTransform and UseSse2 are ignored: they affect how the stored bytes are computed, not
    // whether the target is read.
    return key >> kMethodShift == static_cast<int32_t>(DrawMethod::Normal) && (key & kFactors) == 0;
}

void CountSpriteFill(int32_t& opaquePixels, int32_t& blendedPixels, int32_t width, int32_t height,
                     bool sourceHasAlpha, int32_t rate) {
    // The conditional yields a reference, so the chosen counter itself is updated.
    AddWrapping(sourceHasAlpha || rate != 255 ? blendedPixels : opaquePixels, width, height);
}

void CountClearFill(int32_t& opaquePixels, int32_t width, int32_t height) {
    AddWrapping(opaquePixels, width, height);
}
