// Pixel stages: how a texel (fetched, transformed, filtered) goes into the destination.
// The mixing stages compute d' = d + (((c - d) × weight) >> 8) per byte with an
// arithmetic shift, so d' stays between d and c and never reaches c from below. Over is the
// same stage on four pixels in the lanes of a register; Four applies it to one pixel of each
// of four rows at once, writing only the covered ones, Run to four pixels side by side, and
// Block to four side by side in each of four rows, which Transpose turns into four columns
// and back. kReadsDestination says whether a stage's result depends on the pixel it replaces.
#pragma once

#include "QuadInline.h"

#include "QuadArithmetic.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace {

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
    // Every lane is drawn in an axis-aligned quad and inside a general one: one test, not four.
    if (covered == 15) {
#pragma GCC unroll 4
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy(pixels[lane], &words[lane], 4);
        return;
    }
#pragma GCC unroll 4
    for (int lane = 0; lane < 4; ++lane)
        if (covered & (1 << lane)) std::memcpy(pixels[lane], &words[lane], 4);
}

// MixColourBytes on four pixels as (d × keep + c × take) >> 8 in 16-bit lanes (below 2^16),
// take and keep = 256 - take given per byte for pixels 0 and 1 (low) and 2 and 3 (high).
// Take 0 and keep 256 on the alpha bytes leave the destination's alpha as it was.
QUAD_PIXEL __m128i MixColourBytesFour(__m128i destination, __m128i texels, __m128i takeLow, __m128i keepLow,
                                      __m128i takeHigh, __m128i keepHigh) {
    const __m128i zero = _mm_setzero_si128();
    auto mix = [](__m128i d, __m128i c, __m128i take, __m128i keep) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_mullo_epi16(c, take)), 8);
    };
    return _mm_packus_epi16(
        mix(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(texels, zero), takeLow, keepLow),
        mix(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(texels, zero), takeHigh, keepHigh));
}

// Four pixels' weights (0..255, one per 32-bit lane) as the colour bytes' take of two pixels,
// 0 on their alpha bytes: the lanes of pixels 0 and 1, or of 2 and 3, each pixel's weight in
// its B, G, R lanes and the zero above it in the A lane.
QUAD_PIXEL __m128i ColourTakeLow(__m128i weights) {
    return ShuffleWordsInHalves<0x40>(_mm_unpacklo_epi32(weights, weights));
}
QUAD_PIXEL __m128i ColourTakeHigh(__m128i weights) {
    return ShuffleWordsInHalves<0x40>(_mm_unpackhi_epi32(weights, weights));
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

// Four pixels of each of four rows, one row per register, turned into one column per register
// (lane j from row j); turned again, the block is back as it was.
QUAD_PIXEL void Transpose(__m128i (&block)[4]) {
    const __m128i rows01Low = _mm_unpacklo_epi32(block[0], block[1]);
    const __m128i rows23Low = _mm_unpacklo_epi32(block[2], block[3]);
    const __m128i rows01High = _mm_unpackhi_epi32(block[0], block[1]);
    const __m128i rows23High = _mm_unpackhi_epi32(block[2], block[3]);
    block[0] = _mm_unpacklo_epi64(rows01Low, rows23Low);
    block[1] = _mm_unpackhi_epi64(rows01Low, rows23Low);
    block[2] = _mm_unpacklo_epi64(rows01High, rows23High);
    block[3] = _mm_unpackhi_epi64(rows01High, rows23High);
}

// A stage's Over on four pixels side by side in each of four rows, the texels given by
// column (lane j for row j): each row read and written as one register, turned into columns
// for the stage and back (a stage that replaces the pixels never reads them, and the unused
// loads go).
template <class Stage>
QUAD_PIXEL void Block(const Stage& stage, uint8_t* const (&rows)[4], const __m128i (&texels)[4]) {
    __m128i block[4];
    for (int lane = 0; lane < 4; ++lane)
        block[lane] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[lane]));
    Transpose(block);
    for (int column = 0; column < 4; ++column)
        block[column] = stage.Over(block[column], texels[column]);
    Transpose(block);
    for (int lane = 0; lane < 4; ++lane)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[lane]), block[lane]);
}

} // namespace quadstage

// Opaque source at full rate: the texel's four bytes replace the pixel, alpha included.
struct ReplaceStage {
    static constexpr bool kReadsDestination = false;
    explicit ReplaceStage(int32_t) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const { std::memcpy(pixel, &texel, 4); }
    QUAD_PIXEL __m128i Over(__m128i, __m128i texels) const { return texels; }
};

// Opaque source at the blend rate: the rate is the weight.
struct RateStage {
    static constexpr bool kReadsDestination = true;
    int32_t rate;
    __m128i take, keep; // per byte of two pixels
    explicit RateStage(int32_t blendRate)
        : rate(blendRate), take(quadstage::ColourTakeLow(_mm_set1_epi32(blendRate))),
          keep(_mm_sub_epi16(_mm_set1_epi16(256), take)) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, rate);
    }
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        return quadstage::MixColourBytesFour(destination, texels, take, keep, take, keep);
    }
};

// Source with alpha at the blend rate: weight (A × rate) >> 8.
struct AlphaRateStage {
    static constexpr bool kReadsDestination = true;
    int32_t rate;
    explicit AlphaRateStage(int32_t blendRate) : rate(blendRate) {}
    QUAD_PIXEL void operator()(uint8_t* pixel, uint32_t texel) const {
        quadstage::MixColourBytes(pixel, texel, (static_cast<int32_t>(texel >> 24) * rate) >> 8);
    }
    // A × rate is below 2^16: the 16-bit product of the low halves.
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        const __m128i weights =
            _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(texels, 24), _mm_set1_epi32(rate)), 8);
        const __m128i full = _mm_set1_epi16(256);
        const __m128i takeLow = quadstage::ColourTakeLow(weights),
                      takeHigh = quadstage::ColourTakeHigh(weights);
        return quadstage::MixColourBytesFour(destination, texels, takeLow, _mm_sub_epi16(full, takeLow),
                                             takeHigh, _mm_sub_epi16(full, takeHigh));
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
    static constexpr bool kReadsDestination = true;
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
    // Each pixel's weight from its own unpacked alpha lane, copied over its four lanes.
    QUAD_PIXEL __m128i Over(__m128i destination, __m128i texels) const {
        const __m128i zero = _mm_setzero_si128();
        auto mix = [](__m128i d, __m128i c) {
            const __m128i w = _mm_srli_epi16(ShuffleWordsInHalves<0xFF>(c), 1);
            return _mm_add_epi16(d, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, d), w), 7));
        };
        return _mm_packus_epi16(mix(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(texels, zero)),
                                mix(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(texels, zero)));
    }
};

} // namespace
