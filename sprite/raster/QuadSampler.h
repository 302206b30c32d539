// Texel addressing of the quad kernels: the source plane, the one-texel fetch, the fetch
// through the fixed-point coordinate's integer part, and the four-texel filter. Each
// fetched texel passes through the colour transform before anything else uses it. For the
// SSE members walking four rows at once, Locate finds the four lanes' texels and Fetch reads
// one lane's.
#pragma once

#include "QuadInline.h"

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

    QUAD_PIXEL __m128 LastColumns() const { return _mm_set1_ps(columns.lastAsFloat); }
    QUAD_PIXEL __m128 LastRows() const { return _mm_set1_ps(rows.lastAsFloat); }

    QUAD_PIXEL uint32_t Texel(int32_t x, int32_t y) const {
        uint32_t texel;
        std::memcpy(&texel, base + y * pitch + ptrdiff_t{4} * x, 4);
        return texel;
    }
};

// The texel that truncating (u, v) selects, clamped into the source.
template <class Arithmetic, class Colour> struct NearestSampler {
    const SourcePlane& plane;
    const Colour& colour;

    QUAD_PIXEL uint32_t operator()(float u, float v) const {
        return colour(
            plane.Texel(Arithmetic::TexelIndex(u, plane.columns), Arithmetic::TexelIndex(v, plane.rows)));
    }

    struct Texels {
        alignas(16) int32_t x[4], y[4];
    };
    QUAD_PIXEL void Locate(__m128 u, __m128 v, Texels& texels) const {
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.x), Arithmetic::TexelIndex(u, plane.LastColumns()));
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.y), Arithmetic::TexelIndex(v, plane.LastRows()));
    }
    QUAD_PIXEL uint32_t Fetch(const Texels& texels, int lane) const {
        return colour(plane.Texel(texels.x[lane], texels.y[lane]));
    }
};

// The texel at the integer part of the filter's fixed-point coordinate; the fraction is
// dropped. Members with a blend rate address texels this way for filter type 1: it picks
// the same texel as the one-texel fetch, so the filter type shows no effect there.
template <class Arithmetic, class Colour> struct FixedPointSampler {
    const SourcePlane& plane;
    const Colour& colour;

    QUAD_PIXEL uint32_t operator()(float u, float v) const {
        return colour(plane.Texel(Arithmetic::FixedPointIndex(u, plane.columns),
                                  Arithmetic::FixedPointIndex(v, plane.rows)));
    }

    struct Texels {
        alignas(16) int32_t x[4], y[4];
    };
    QUAD_PIXEL void Locate(__m128 u, __m128 v, Texels& texels) const {
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.x),
                        Arithmetic::FixedPointIndex(u, plane.LastColumns()));
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.y), Arithmetic::FixedPointIndex(v, plane.LastRows()));
    }
    QUAD_PIXEL uint32_t Fetch(const Texels& texels, int lane) const {
        return colour(plane.Texel(texels.x[lane], texels.y[lane]));
    }
};

// Per byte, n fraction bits, >> arithmetic: top = c00 + (((c10 - c00) × fx) >> n),
// bottom likewise from c01 and c11, result = top + (((bottom - top) × fy) >> n). Each step
// equals (from × (2^n - f) + to × f) >> n, which the scalar form takes on two bytes at a
// time, B and R, then G and A, in the 16-bit fields of a 32-bit word (none exceeds 255 × 256).
struct ScalarFilter {
    QUAD_PIXEL static uint32_t Lerp(uint32_t from, uint32_t to, uint32_t weight) {
        return ((from * (256 - weight) + to * weight) >> 8) & 0xFF00FFu;
    }
    QUAD_PIXEL static uint32_t Pair(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                                    uint32_t fy) {
        return Lerp(Lerp(c00 & 0xFF00FFu, c10 & 0xFF00FFu, fx), Lerp(c01 & 0xFF00FFu, c11 & 0xFF00FFu, fx),
                    fy);
    }
    QUAD_PIXEL static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx,
                                     int32_t fy) {
        const uint32_t x = static_cast<uint32_t>(fx), y = static_cast<uint32_t>(fy);
        return Pair(c00, c10, c01, c11, x, y) | Pair(c00 >> 8, c10 >> 8, c01 >> 8, c11 >> 8, x, y) << 8;
    }
};

// The same three steps in 16-bit lanes with 7 fraction bits: no product leaves a signed
// lane (255 × 127). Both rows are interpolated at once, top in the low half.
struct PackedFilter {
    QUAD_PIXEL static __m128i Lerp(__m128i from, __m128i to, __m128i weight) {
        return _mm_add_epi16(from, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(to, from), weight), 7));
    }
    QUAD_PIXEL static uint32_t Blend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t fx,
                                     int32_t fy) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i left =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(c00)),
                                                 _mm_cvtsi32_si128(static_cast<int32_t>(c01))),
                              zero);
        const __m128i right =
            _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(c10)),
                                                 _mm_cvtsi32_si128(static_cast<int32_t>(c11))),
                              zero);
        const __m128i rows = Lerp(left, right, _mm_set1_epi16(static_cast<int16_t>(fx)));
        const __m128i result =
            Lerp(rows, _mm_unpackhi_epi64(rows, rows), _mm_set1_epi16(static_cast<int16_t>(fy)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
    }
};

// The 2 × 2 block around (u, v), each texel transformed, then filtered.
template <class Arithmetic, class Colour, class Filter> struct FilterSampler {
    const SourcePlane& plane;
    const Colour& colour;

    QUAD_PIXEL uint32_t operator()(float u, float v) const {
        const FilterSpan x = Arithmetic::Span(u, plane.columns);
        const FilterSpan y = Arithmetic::Span(v, plane.rows);
        return Filter::Blend(colour(plane.Texel(x.first, y.first)), colour(plane.Texel(x.second, y.first)),
                             colour(plane.Texel(x.first, y.second)), colour(plane.Texel(x.second, y.second)),
                             x.weight, y.weight);
    }

    // Per lane the fixed-point coordinates and the second column and row.
    struct Texels {
        alignas(16) int32_t fixedX[4], secondX[4], fixedY[4], secondY[4];
    };
    QUAD_PIXEL void Locate(__m128 u, __m128 v, Texels& texels) const {
        __m128i fixed, second;
        Arithmetic::Span(u, plane.LastColumns(), fixed, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.fixedX), fixed);
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.secondX), second);
        Arithmetic::Span(v, plane.LastRows(), fixed, second);
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.fixedY), fixed);
        _mm_store_si128(reinterpret_cast<__m128i*>(texels.secondY), second);
    }
    QUAD_PIXEL uint32_t Fetch(const Texels& texels, int lane) const {
        const int32_t x = texels.fixedX[lane] >> 7, x2 = texels.secondX[lane];
        const int32_t y = texels.fixedY[lane] >> 7, y2 = texels.secondY[lane];
        return Filter::Blend(colour(plane.Texel(x, y)), colour(plane.Texel(x2, y)), colour(plane.Texel(x, y2)),
                             colour(plane.Texel(x2, y2)), texels.fixedX[lane] & 127, texels.fixedY[lane] & 127);
    }
};
