// Pixel stages: how a texel (fetched, transformed, filtered) goes into the destination.
// The mixing stages compute d' = d + (((c - d) × weight) >> 8) per byte with an
// arithmetic shift, so d' stays between d and c and never reaches c from below.
#pragma once

#include "QuadInline.h"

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

} // namespace quadstage

// Opaque source at full rate: the texel's four bytes replace the pixel, alpha included.
struct ReplaceStage {
    explicit ReplaceStage(int32_t) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const { std::memcpy(pixel, &texel, 4); }
};

// Opaque source at the blend rate: the rate is the weight.
struct RateStage {
    int32_t rate;
    explicit RateStage(int32_t blendRate) : rate(blendRate) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, rate);
    }
};

// Source with alpha at the blend rate: weight (A × rate) >> 8.
struct AlphaRateStage {
    int32_t rate;
    explicit AlphaRateStage(int32_t blendRate) : rate(blendRate) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, (static_cast<int32_t>(texel >> 24) * rate) >> 8);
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
};
