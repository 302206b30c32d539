// Blit2DLanes: four pixels in 16-bit lanes for the SSE2 groups, the B and R bytes in one
// register and the G and A bytes in the other.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

struct Blit2DLanes {
    __m128i br;
    __m128i ga;
};

inline Blit2DLanes SplitLanes(__m128i pixels) {
    return {_mm_and_si128(pixels, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(pixels, 8)};
}

// Each lane is reduced to its low byte before the two sets are put back together.
inline __m128i JoinLanes(__m128i br, __m128i ga) {
    return _mm_or_si128(_mm_and_si128(br, _mm_set1_epi16(0x00FF)), _mm_slli_epi16(ga, 8));
}

// Applies a lane operation to both sets of two groups of pixels and joins the results.
template <class Operation>
inline __m128i EachLaneSet(__m128i d, __m128i t, Operation operation) {
    const Blit2DLanes dl = SplitLanes(d);
    const Blit2DLanes tl = SplitLanes(t);
    return JoinLanes(operation(dl.br, tl.br), operation(dl.ga, tl.ga));
}

// d + (((v - d) x f) >> 8) in a lane, exact in its low byte: the 16-bit product keeps the
// bits 8 to 15 of the true product, which is all the low byte of the sum depends on.
inline __m128i TowardLanes(__m128i d, __m128i v, __m128i f) {
    return _mm_add_epi16(d, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(v, d), f), 8));
}

// (x x f) >> 8 in a lane, for lane values of 0 to 255.
inline __m128i ScaleLanes(__m128i x, __m128i f) { return _mm_srli_epi16(_mm_mullo_epi16(x, f), 8); }
#endif
