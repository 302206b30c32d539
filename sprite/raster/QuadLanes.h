// The float lanes of the multi-row walks of the UseSse members, one row per lane: four rows in
// an SSE register here; the AVX2 table adds eight rows in an AVX register. Every operation
// works lane by lane with the rounding of its single form, so a row's pixels come out the same
// whichever lane and register width carry it. Four gives a group of four lanes as an SSE
// register, for the texel fetches and pixel stages, which take four pixels at a time.
#pragma once

#include "QuadInline.h"

#include <xmmintrin.h>

namespace {

struct FourRowLanes {
    using Float = __m128;
    static constexpr int kRows = 4;

    QUAD_PIXEL static Float Load(const float* at) { return _mm_loadu_ps(at); }
    QUAD_PIXEL static Float Splat(float value) { return _mm_set1_ps(value); }
    QUAD_PIXEL static Float Add(Float a, Float b) { return _mm_add_ps(a, b); }
    QUAD_PIXEL static Float Multiply(Float a, Float b) { return _mm_mul_ps(a, b); }
    QUAD_PIXEL static Float And(Float a, Float b) { return _mm_and_ps(a, b); }
    // All ones where the lane is 0 or more; not-a-number is not.
    QUAD_PIXEL static Float AtLeastZero(Float a) { return _mm_cmpge_ps(a, _mm_setzero_ps()); }
    // Bit j from lane j's sign.
    QUAD_PIXEL static int Mask(Float a) { return _mm_movemask_ps(a); }
    // The processor's approximate reciprocal.
    QUAD_PIXEL static Float Reciprocal(Float a) { return _mm_rcp_ps(a); }
    template <int Group> QUAD_PIXEL static __m128 Four(Float a) { return a; }
};

} // namespace
