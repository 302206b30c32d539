// The two arithmetic forms of the quad kernels' loops. ScalarArithmetic evaluates each
// formula at double precision and rounds once, when the named value is stored; it
// truncates a coordinate first and clamps the integer. SseArithmetic rounds every product
// and sum to single precision, clamps in float before it truncates, and takes the
// processor's approximate reciprocal for the perspective division.
#pragma once

#include "QuadInline.h"

#include <cstdint>
#include <emmintrin.h>

namespace {

// The perspective terms of one vertex: 1/w, u/w, v/w.
struct PerspectiveTerms {
    float p, pu, pv;
};

// A texel column (or row) pair of the four-texel filter and the weight of the second.
struct FilterSpan {
    int32_t first, second, weight;
};

// A source axis: its largest index as integer and as float.
struct SourceAxis {
    int32_t last;
    float lastAsFloat;
};

// Truncation toward zero as the processor's conversion does it: a value without a 32-bit
// integer value (not a number, too large) gives INT32_MIN.
QUAD_PIXEL int32_t TruncateLikeProcessor(float value) {
    return _mm_cvttss_si32(_mm_set_ss(value));
}

// The same word shuffle in both 64-bit halves.
template <int Pattern> QUAD_PIXEL __m128i ShuffleWordsInHalves(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, Pattern), Pattern);
}

// A 32-bit lane's low 16 bits in the four 16-bit lanes of its pixel's bytes once the pixels
// are unpacked to 16 bits: for the low and for the high pair of the four pixels.
QUAD_PIXEL __m128i SpreadLow(__m128i perPixel) {
    return ShuffleWordsInHalves<0xA0>(_mm_unpacklo_epi32(perPixel, perPixel));
}
QUAD_PIXEL __m128i SpreadHigh(__m128i perPixel) {
    return ShuffleWordsInHalves<0xA0>(_mm_unpackhi_epi32(perPixel, perPixel));
}

QUAD_PIXEL int32_t ClampIndex(int32_t index, int32_t last) {
    return index < 0 ? 0 : (index > last ? last : index);
}

struct ScalarArithmetic {
    // (wA·uA + wB·uB) + wC·uC, rounded once.
    QUAD_PIXEL static float WeightedSum(float wA, float wB, float wC, float uA, float uB, float uC) {
        return static_cast<float>((static_cast<double>(wA) * uA + static_cast<double>(wB) * uB) +
                                  static_cast<double>(wC) * uC);
    }

    // A pixel is skipped when a weight is below 0; +0, -0 and not-a-number pass.
    QUAD_PIXEL static bool Outside(float weight) { return weight < 0.0f; }

    // S, SU, SV are kept unrounded; q = 1/S, U = SU·q and V = SV·q are rounded.
    QUAD_PIXEL static void Project(const PerspectiveTerms& a, const PerspectiveTerms& b,
                                   const PerspectiveTerms& c, float wA, float wB, float wC, float& u,
                                   float& v) {
        const double s =
            (static_cast<double>(wA) * a.p + static_cast<double>(wB) * b.p) + static_cast<double>(wC) * c.p;
        const double su = (static_cast<double>(wA) * a.pu + static_cast<double>(wB) * b.pu) +
                          static_cast<double>(wC) * c.pu;
        const double sv = (static_cast<double>(wA) * a.pv + static_cast<double>(wB) * b.pv) +
                          static_cast<double>(wC) * c.pv;
        const float q = static_cast<float>(1.0 / s);
        u = static_cast<float>(su * q);
        v = static_cast<float>(sv * q);
    }

    // Truncate, then clamp the integer.
    QUAD_PIXEL static int32_t TexelIndex(float coordinate, const SourceAxis& axis) {
        return ClampIndex(TruncateLikeProcessor(coordinate), axis.last);
    }

    // The integer part of the 24.8 fixed-point coordinate, clamped.
    QUAD_PIXEL static int32_t FixedPointIndex(float coordinate, const SourceAxis& axis) {
        return ClampIndex(TruncateLikeProcessor(coordinate * 256.0f) >> 8, axis.last);
    }

    // 24.8 fixed point: the column below (floored) and the next one, each clamped; the
    // weight is the fraction, 0..255.
    QUAD_PIXEL static FilterSpan Span(float coordinate, const SourceAxis& axis) {
        const int32_t fixed = TruncateLikeProcessor(coordinate * 256.0f);
        const int32_t first = fixed >> 8;
        return {ClampIndex(first, axis.last), ClampIndex(first + 1, axis.last), fixed & 255};
    }
};

struct SseArithmetic {
    QUAD_PIXEL static float WeightedSum(float wA, float wB, float wC, float uA, float uB, float uC) {
        return (wA * uA + wB * uB) + wC * uC;
    }

    // Skipped unless the weight is 0 or more: not-a-number is skipped too.
    QUAD_PIXEL static bool Outside(float weight) { return !(weight >= 0.0f); }

    // Every product and sum rounded; q is the approximate reciprocal, unrefined.
    QUAD_PIXEL static void Project(const PerspectiveTerms& a, const PerspectiveTerms& b,
                                   const PerspectiveTerms& c, float wA, float wB, float wC, float& u,
                                   float& v) {
        const float s = (wA * a.p + wB * b.p) + wC * c.p;
        const float sv = (wA * a.pv + wB * b.pv) + wC * c.pv;
        const float su = (wA * a.pu + wB * b.pu) + wC * c.pu;
        const float q = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(s)));
        v = sv * q;
        u = su * q;
    }

    // min(max(x, 0), last): the maximum first, so not-a-number becomes 0 (maxss, minss).
    QUAD_PIXEL static float Clamp(float coordinate, const SourceAxis& axis) {
        const float low = coordinate > 0.0f ? coordinate : 0.0f;
        return low < axis.lastAsFloat ? low : axis.lastAsFloat;
    }

    QUAD_PIXEL static int32_t TexelIndex(float coordinate, const SourceAxis& axis) {
        return static_cast<int32_t>(Clamp(coordinate, axis));
    }

    // The integer part of the 25.7 fixed-point clamped coordinate.
    QUAD_PIXEL static int32_t FixedPointIndex(float coordinate, const SourceAxis& axis) {
        return static_cast<int32_t>(Clamp(coordinate, axis) * 128.0f) >> 7;
    }

    // 25.7 fixed point of the clamped coordinate; the second column comes from the clamped
    // coordinate + 1, not from the first column.
    QUAD_PIXEL static FilterSpan Span(float coordinate, const SourceAxis& axis) {
        const int32_t fixed = static_cast<int32_t>(Clamp(coordinate, axis) * 128.0f);
        const int32_t second = static_cast<int32_t>(Clamp(coordinate + 1.0f, axis));
        return {fixed >> 7, second, fixed & 127};
    }

    // The same steps on four coordinates at once, one per lane: each lane rounds exactly as
    // the single form (maxps and minps pick as the comparisons above, also for not-a-number
    // and -0; cvttps2dq truncates as cvttss2si).
    QUAD_PIXEL static __m128 Clamp(__m128 coordinate, __m128 last) {
        return _mm_min_ps(_mm_max_ps(coordinate, _mm_setzero_ps()), last);
    }
    QUAD_PIXEL static __m128i TexelIndex(__m128 coordinate, __m128 last) {
        return _mm_cvttps_epi32(Clamp(coordinate, last));
    }
    QUAD_PIXEL static __m128i FixedPointIndex(__m128 coordinate, __m128 last) {
        return _mm_srai_epi32(_mm_cvttps_epi32(_mm_mul_ps(Clamp(coordinate, last), _mm_set1_ps(128.0f))), 7);
    }
    // The fixed-point coordinate, whose low 7 bits are the weight, and the second index.
    QUAD_PIXEL static void Span(__m128 coordinate, __m128 last, __m128i& fixed, __m128i& second) {
        fixed = _mm_cvttps_epi32(_mm_mul_ps(Clamp(coordinate, last), _mm_set1_ps(128.0f)));
        second = _mm_cvttps_epi32(Clamp(_mm_add_ps(coordinate, _mm_set1_ps(1.0f)), last));
    }
    // The lanes of (wA·uA + wB·uB) + wC·uC.
    template <class L>
    QUAD_PIXEL static typename L::Float WeightedSum(typename L::Float wA, typename L::Float wB,
                                                    typename L::Float wC, float uA, float uB, float uC) {
        return L::Add(L::Add(L::Multiply(wA, L::Splat(uA)), L::Multiply(wB, L::Splat(uB))),
                      L::Multiply(wC, L::Splat(uC)));
    }
    // Skipped unless every weight is 0 or more: a lane mask, all ones where covered.
    template <class L> QUAD_PIXEL static typename L::Float Inside(typename L::Float weight) {
        return L::AtLeastZero(weight);
    }
    template <class L>
    QUAD_PIXEL static void Project(const PerspectiveTerms& a, const PerspectiveTerms& b,
                                   const PerspectiveTerms& c, typename L::Float wA, typename L::Float wB,
                                   typename L::Float wC, typename L::Float& u, typename L::Float& v) {
        const typename L::Float s = WeightedSum<L>(wA, wB, wC, a.p, b.p, c.p);
        const typename L::Float sv = WeightedSum<L>(wA, wB, wC, a.pv, b.pv, c.pv);
        const typename L::Float su = WeightedSum<L>(wA, wB, wC, a.pu, b.pu, c.pu);
        const typename L::Float q = L::Reciprocal(s);
        v = L::Multiply(sv, q);
        u = L::Multiply(su, q);
    }
};

} // namespace
