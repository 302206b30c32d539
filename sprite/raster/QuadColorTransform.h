// Colour transform of a fetched texel: per byte c' = min(255, ((c × m) >> 8) + k), m and k
// the low bytes of the multiply and add colours' words (byte B with b, G with g, R with r,
// A with a). Scalar form saturates through SaturateTable, packed form in 16-bit lanes with
// a saturating byte add; both give the same bytes.
#pragma once

#include "QuadInline.h"

#include "QuadRecords.h"

#include <cstdint>
#include <emmintrin.h>

namespace {

struct NoColorTransform {
    NoColorTransform(const SpriteColor&, const SpriteColor&, const BlendTables&) {}
    QUAD_PIXEL uint32_t operator()(uint32_t texel) const { return texel; }
    QUAD_PIXEL __m128i Four(__m128i texels) const { return texels; }
};

struct ScalarColorTransform {
    int32_t multiplier[4], addend[4]; // in pixel byte order B, G, R, A
    const uint8_t* saturate;

    ScalarColorTransform(const SpriteColor& add, const SpriteColor& multiply, const BlendTables& tables)
        : multiplier{multiply.b & 255, multiply.g & 255, multiply.r & 255, multiply.a & 255},
          addend{add.b & 255, add.g & 255, add.r & 255, add.a & 255}, saturate(tables.SaturateTable) {}

    QUAD_PIXEL uint32_t operator()(uint32_t texel) const {
        uint32_t result = 0;
        for (int byte = 0; byte < 4; ++byte) {
            const int32_t c = (texel >> (8 * byte)) & 255;
            result |= uint32_t{saturate[((c * multiplier[byte]) >> 8) + addend[byte]]} << (8 * byte);
        }
        return result;
    }
};

// (c × m) >> 8 is the high half of (c × 256) × m: the texel bytes unpacked into the high
// byte of 16-bit lanes, one unsigned multiply-high, no shift.
struct PackedColorTransform {
    __m128i multiplier; // 16-bit lanes, B, G, R, A of two pixels
    __m128i addend;     // bytes B, G, R, A of four pixels

    PackedColorTransform(const SpriteColor& add, const SpriteColor& multiply, const BlendTables&)
        : multiplier(
              _mm_setr_epi16(static_cast<int16_t>(multiply.b & 255), static_cast<int16_t>(multiply.g & 255),
                             static_cast<int16_t>(multiply.r & 255), static_cast<int16_t>(multiply.a & 255),
                             static_cast<int16_t>(multiply.b & 255), static_cast<int16_t>(multiply.g & 255),
                             static_cast<int16_t>(multiply.r & 255), static_cast<int16_t>(multiply.a & 255))),
          addend(_mm_set1_epi32(static_cast<int32_t>((uint32_t(add.a & 255) << 24) | ((add.r & 255) << 16) |
                                                     ((add.g & 255) << 8) | (add.b & 255)))) {}

    QUAD_PIXEL uint32_t operator()(uint32_t texel) const {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(Four(_mm_cvtsi32_si128(static_cast<int32_t>(texel)))));
    }
    // Four texels at once, the same steps.
    QUAD_PIXEL __m128i Four(__m128i texels) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, texels), multiplier);
        const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, texels), multiplier);
        return _mm_adds_epu8(_mm_packus_epi16(low, high), addend);
    }
};

} // namespace
