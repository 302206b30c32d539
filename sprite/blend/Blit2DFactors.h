// Blit2DFactors: the per-pixel steps that come before the draw method, as policies: the
// colour transform of the source pixel and the blend factor made from the alpha-clipper
// alpha k, the transformed source alpha t and the blend rate r.
#pragma once

#include "BlendRecords.h"
#include "Blit2DLanes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Without ColorTransform the source pixel is used as it is.
template <bool Enabled> struct ColorTransformStep {
    ColorTransformStep(const SpriteColor*, const SpriteColor*) {}
    uint32_t Apply(uint32_t s) const { return s; }
#if defined(__SSE2__)
    template <class L> typename L::Vector Apply(typename L::Vector s) const {
        return s;
    }
#endif
};

// t = min(255, ((s x m) >> 8) + a) for each of the bytes B, G, R and A: the product is
// truncated before the add, so a multiply byte of 255 maps 255 to 254.
template <> struct ColorTransformStep<true> {
    ColorTransformStep(const SpriteColor* add, const SpriteColor* mul)
        : mul_(Bytes(*mul)), add_(Bytes(*add)) {
#if defined(__SSE2__)
        mulHigh_ = _mm_slli_epi16(
            _mm_setr_epi16(mul_[0], mul_[1], mul_[2], mul_[3], mul_[0], mul_[1], mul_[2], mul_[3]), 8);
        addBytes_ = _mm_set1_epi32(
            static_cast<int>(add_[0] | add_[1] << 8 | add_[2] << 16 | uint32_t(add_[3]) << 24));
#endif
    }
    // s and the result hold one pixel, byte c at bits 8c to 8c + 7.
    uint32_t Apply(uint32_t s) const {
        uint32_t t = 0;
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) {
            const int sc = (s >> (8 * c)) & 0xFF;
            t |= static_cast<uint32_t>(std::min(255, ((sc * mul_[c]) >> 8) + add_[c])) << (8 * c);
        }
        return t;
    }
#if defined(__SSE2__)
    // Two pixels per 16-byte half: (s x m) >> 8 is the high half of s x (m << 8); the add
    // saturates at 255.
    template <class L> typename L::Vector Apply(typename L::Vector s) const {
        const typename L::Vector zero = L::Zero();
        const typename L::Vector mulHigh = L::Halves(mulHigh_);
        const typename L::Vector low = L::MulHigh16(L::UnpackLowBytes(s, zero), mulHigh);
        const typename L::Vector high = L::MulHigh16(L::UnpackHighBytes(s, zero), mulHigh);
        return L::AddSaturatedBytes(L::PackBytes(low, high), L::Halves(addBytes_));
    }
#endif

  private:
    // The low bytes of the colour words, in the order of the pixel's bytes B, G, R, A.
    static std::array<int, 4> Bytes(const SpriteColor& color) {
        return {color.b & 0xFF, color.g & 0xFF, color.r & 0xFF, color.a & 0xFF};
    }

    std::array<int, 4> mul_;
    std::array<int, 4> add_;
#if defined(__SSE2__)
    __m128i mulHigh_;
    __m128i addBytes_;
#endif
};

// f from the factors present: one is used as it is, two give (x x y) >> 8, all three give
// (k x t x r) >> 16 with a single truncation of the whole product.
template <bool AlphaClip, bool BlendRate, bool SourceAlpha> struct BlendFactorStep {
    static constexpr int kCount = int(AlphaClip) + int(BlendRate) + int(SourceAlpha);
    static_assert(kCount > 0, "members without a factor use the unblended form of their method");

    explicit BlendFactorStep(int32_t rate) : rate_(rate & 0xFF) {}

    // k and t are the bytes of one pixel. With two factors, the first is k when present and
    // the second r when present.
    int Of(int k, int t) const {
        if constexpr (kCount == 3)
            return (k * t * rate_) >> 16;
        else if constexpr (kCount == 2)
            return ((AlphaClip ? k : t) * (BlendRate ? rate_ : t)) >> 8;
        else
            return AlphaClip ? k : SourceAlpha ? t : rate_;
    }

#if defined(__SSE2__)
    // k and t hold a register of pixels; the result holds each pixel's f in both of its
    // 16-bit lanes.
    template <class L> Blit2DFactorLanes<L> Of(typename L::Vector k, typename L::Vector t) const {
        using Factor = Blit2DFactorLanes<L>;
        const typename L::Vector r = L::Words(static_cast<int16_t>(rate_));
        if constexpr (kCount == 1 && SourceAlpha)
            return Factor::FromAlpha(t);
        else if constexpr (kCount == 1 && AlphaClip)
            return Factor::FromAlpha(k);
        else if constexpr (kCount == 1)
            return Factor::From(r);
        else if constexpr (kCount == 3)
            return Factor::From(L::MulHigh16(L::MulLow16(AlphaLanes<L>(k), AlphaLanes<L>(t)), r));
        else
            return Factor::From(L::template ShiftRight16<8>(L::MulLow16(
                AlphaClip ? AlphaLanes<L>(k) : AlphaLanes<L>(t), BlendRate ? r : AlphaLanes<L>(t))));
    }
#endif

  private:
    int rate_;
};

} // namespace
