// Texel addressing of the quad kernels: the source plane, the one-texel fetch, the fetch
// through the fixed-point coordinate's integer part, and the four-texel filter. Each
// fetched texel passes through the colour transform before anything else uses it.
#pragma once

#include "ISurface.h"
#include "QuadArithmetic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// The source as the kernels walk it: start, pitch and largest column and row.
struct SourcePlane {
    const uint8_t* base;
    ptrdiff_t pitch;
    SourceAxis columns, rows;

    uint32_t Texel(int32_t x, int32_t y) const {
        uint32_t texel;
        std::memcpy(&texel, base + y * pitch + ptrdiff_t{4} * x, 4);
        return texel;
    }
};

// The texel that truncating (u, v) selects, clamped into the source.
template <class Arithmetic, class Colour>
struct NearestSampler {
    const SourcePlane& plane;
    const Colour& colour;

    uint32_t operator()(float u, float v) const {
        return colour(plane.Texel(Arithmetic::TexelIndex(u, plane.columns), Arithmetic::TexelIndex(v, plane.rows)));
    }
};

// The texel at the integer part of the filter's fixed-point coordinate; the fraction is
// dropped. Members with a blend rate address texels this way for filter type 1: it picks
// the same texel as the one-texel fetch, so the filter type shows no effect there.
template <class Arithmetic, class Colour>
struct FixedPointSampler {
    const SourcePlane& plane;
    const Colour& colour;

    uint32_t operator()(float u, float v) const {
        return colour(plane.Texel(Arithmetic::FixedPointIndex(u, plane.columns),
                                  Arithmetic::FixedPointIndex(v, plane.rows)));
    }
};

// Per byte, n fraction bits, >> arithmetic: top = c00 + (((c10 - c00) × fx) >> n),
// bottom likewise from c01 and c11, result = top + (((bottom - top) × fy) >> n).
struct ScalarFilter {
    static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx, int32_t fy) {
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int32_t tl = (c00 >> shift) & 255, tr = (c10 >> shift) & 255;
            const int32_t bl = (c01 >> shift) & 255, br = (c11 >> shift) & 255;
            const int32_t top = tl + (((tr - tl) * fx) >> 8);
            const int32_t bottom = bl + (((br - bl) * fx) >> 8);
            result |= uint32_t(top + (((bottom - top) * fy) >> 8)) << shift;
        }
        return result;
    }
};

// The same three steps on the four bytes at once, 7 fraction bits in 16-bit lanes: no
// product leaves a signed lane (255 × 127).
struct PackedFilter {
    static __m128i Lanes(uint32_t texel) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(texel)), _mm_setzero_si128());
    }
    static __m128i Lerp(__m128i from, __m128i to, __m128i weight) {
        return _mm_add_epi16(from, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(to, from), weight), 7));
    }
    static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx, int32_t fy) {
        const __m128i wx = _mm_set1_epi16(static_cast<int16_t>(fx));
        const __m128i top = Lerp(Lanes(c00), Lanes(c10), wx);
        const __m128i bottom = Lerp(Lanes(c01), Lanes(c11), wx);
        const __m128i result = Lerp(top, bottom, _mm_set1_epi16(static_cast<int16_t>(fy)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
    }
};

// The 2 × 2 block around (u, v), each texel transformed, then filtered.
template <class Arithmetic, class Colour, class Filter>
struct FilterSampler {
    const SourcePlane& plane;
    const Colour& colour;

    uint32_t operator()(float u, float v) const {
        const FilterSpan x = Arithmetic::Span(u, plane.columns);
        const FilterSpan y = Arithmetic::Span(v, plane.rows);
        return Filter::Blend(colour(plane.Texel(x.first, y.first)), colour(plane.Texel(x.second, y.first)),
                             colour(plane.Texel(x.first, y.second)), colour(plane.Texel(x.second, y.second)),
                             x.weight, y.weight);
    }
};
