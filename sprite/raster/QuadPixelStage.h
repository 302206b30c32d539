// Pixel stages: how a texel (fetched, transformed, filtered) goes into the destination.
// The mixing stages compute d' = d + (((c - d) × weight) >> 8) per byte with an
// arithmetic shift, so d' stays between d and c and never reaches c from below. Over is the
// same stage on four pixels in the lanes of a register; Four applies it to one pixel of each
// of four rows at once, writing only the covered ones, and Run to four pixels side by side.
#pragma once

#include "QuadInline.h"

#include "QuadArithmetic.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace quadstage {

// B, G, R mixed with one weight (0..255) at once: per byte d + (((c - d) × w) >> 8) equals
// (d × (256 - w) + c × w) >> 8, as 256 × d drops out of the floor; no lane reaches the next.
// The destination's alpha byte keeps its value.
QUAD_PIXEL void MixColourBytes(uint8_t* pixel, uint32_t texel, int32_t weight) {
    uint32_t destination;
    std::memcpy(&destination, pixel, 4);
    const uint32_t keep = 256 - static_cast<uint32_t>(weight), take = static_cast<uint32_t>(weight);
    const uint32_t blueRed =
        (((destination & 0xFF00FFu) * keep + (texel & 0xFF00FFu) * take) >> 8) & 0xFF00FFu;
    const uint32_t green = (((destination & 0xFF00u) * keep + (texel & 0xFF00u) * take) >> 8) & 0xFF00u;
    const uint32_t result = (destination & 0xFF000000u) | blueRed | green;
    std::memcpy(pixel, &result, 4);
}

// One pixel of each of four rows as the lanes of one register.
QUAD_PIXEL __m128i LoadFour(uint8_t* const (&pixels)[4]) {
    int32_t words[4];
    for (int lane = 0; lane < 4; ++lane)
        std::memcpy(&words[lane], pixels[lane], 4);
    return _mm_setr_epi32(words[0], words[1], words[2], words[3]);
}

// Lane j back to pixel j where bit j of covered is set.
QUAD_PIXEL void StoreFour(uint8_t* const (&pixels)[4], __m128i values, int covered) {
    alignas(16) uint32_t words[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), values);
#pragma GCC unroll 4
    for (int lane = 0; lane < 4; ++lane)
        if (covered & (1 << lane)) std::memcpy(pixels[lane], &words[lane], 4);
}

// MixColourBytes on four pixels, each with the weight in its 32-bit lane: (d × (256 - w) +
// c × w) >> 8 stays below 2^16 in a 16-bit lane. The alpha bytes are the destination's.
QUAD_PIXEL __m128i MixColourBytesFour(__m128i destination, __m128i texels, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    auto mix = [&](__m128i d, __m128i c, __m128i w) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, w)), _mm_mullo_epi16(c, w)), 8);
    };
    const __m128i low =
        mix(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(texels, zero), SpreadLow(weights));
    const __m128i high =
        mix(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(texels, zero), SpreadHigh(weights));
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    return _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(low, high)),
                        _mm_and_si128(alpha, destination));
}

// A stage's Over on one pixel of each of four rows, writing the covered ones.
template <class Stage>
QUAD_PIXEL void Four(const Stage& stage, uint8_t* const (&pixels)[4], __m128i texels, int covered) {
    StoreFour(pixels, stage.Over(LoadFour(pixels), texels), covered);
}

// A stage's Over on four pixels side by side, read and written as one register (a stage
// that replaces the pixels never reads them, and the unused load goes).
template <class Stage> QUAD_PIXEL void Run(const Stage& stage, uint8_t* pixel, __m128i texels) {
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), stage.Over(destination, texels));
}

} // namespace quadstage

// Opaque source at full rate: the texel's four bytes replace the pixel, alpha included.
struct ReplaceStage {
    explicit ReplaceStage(int32_t) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const { std::memcpy(pixel, &texel, 4); }
    QUAD_PIXEL __m128i Over(__m128i, __m128i texels) const { return texels; }
};

// Opaque source at the blend rate: the rate is the weight.
struct RateStage {
    int32_t rate;
    explicit RateStage(int32_t blendRate) : rate(blendRate) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, rate);
    }
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        return quadstage::MixColourBytesFour(destination, texels, _mm_set1_epi32(rate));
    }
};

// Source with alpha at the blend rate: weight (A × rate) >> 8.
struct AlphaRateStage {
    int32_t rate;
    explicit AlphaRateStage(int32_t blendRate) : rate(blendRate) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, (static_cast<int32_t>(texel >> 24) * rate) >> 8);
    }
    // A × rate is below 2^16: the 16-bit product of the low halves.
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        const __m128i weights =
            _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(texels, 24), _mm_set1_epi32(rate)), 8);
        return quadstage::MixColourBytesFour(destination, texels, weights);
    }
};

// Source with alpha at full rate, scalar form: the alpha byte is the weight.
struct AlphaStage {
    explicit AlphaStage(int32_t) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, static_cast<int32_t>(texel >> 24));
    }
};

// Source with alpha at full rate, packed form: weight A >> 1 and shift 7 in 16-bit lanes,
// on all four bytes; the destination's alpha is mixed like the colours.
struct PackedAlphaStage {
    explicit PackedAlphaStage(int32_t) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        int32_t destination;
        std::memcpy(&destination, pixel, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(texel)), zero);
        const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(destination), zero);
        const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(texel >> 25));
        const __m128i mixed =
            _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, d), weight), 7));
        const int32_t result = _mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed));
        std::memcpy(pixel, &result, 4);
    }
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_srli_epi32(texels, 25);
        auto mix = [](__m128i d, __m128i c, __m128i w) {
            return _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, d), w), 7));
        };
        const __m128i low =
            mix(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(texels, zero), SpreadLow(weights));
        const __m128i high =
            mix(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(texels, zero), SpreadHigh(weights));
        return _mm_packus_epi16(low, high);
    }
};
