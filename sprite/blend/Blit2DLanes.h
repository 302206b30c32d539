// Blit2DLanes: four pixels in 16-bit lanes for the SSE2 groups, the B and R bytes in one
// register and the G and A bytes in the other.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

struct Blit2DLanes {
    __m128i br;
    __m128i ga;
};

// The B and R bytes as they are, the G and A bytes shifted down.
inline Blit2DLanes SplitLanes(__m128i pixels) {
    return {_mm_and_si128(pixels, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(pixels, 8)};
}

// The G and A bytes in place.
inline __m128i HighBytes(__m128i pixels) {
    return _mm_and_si128(pixels, _mm_set1_epi16(static_cast<short>(0xFF00)));
}

// Each pixel's A byte in both of its lanes of a set: the high word of each pixel, copied
// over the low one, shifted down.
inline __m128i AlphaLanes(__m128i pixels) {
    return _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xF5), 0xF5), 8);
}

// Joins the B and R results, in the low byte of their lanes, with the G and A results left in
// the high byte of theirs, where a 16-bit product x y holds (x y) >> 8 and (d << 8) + x holds
// d + (x >> 8), so that they need no shift back. Each lane is reduced to its result byte.
inline __m128i JoinLanesHigh(__m128i br, __m128i gaHigh) {
    return _mm_or_si128(_mm_and_si128(br, _mm_set1_epi16(0x00FF)),
                        _mm_and_si128(gaHigh, _mm_set1_epi16(static_cast<short>(0xFF00))));
}

// A blend factor in both 16-bit lanes of its pixel, as f and as f << 8: the high half of
// x x (f << 8) is (x x f) >> 8.
struct Blit2DFactorLanes {
    __m128i low;
    __m128i high;

    static Blit2DFactorLanes From(__m128i f) { return {f, _mm_slli_epi16(f, 8)}; }
    static Blit2DFactorLanes FromAlpha(__m128i pixels) {
        const __m128i alphaHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xF5), 0xF5);
        return {_mm_srli_epi16(alphaHigh, 8), HighBytes(alphaHigh)};
    }
};

// d + (((v - d) x f) >> 8) in a lane, exact in its low byte: the 16-bit product keeps the
// bits 8 to 15 of the true product, which is all the low byte of the sum depends on.
inline __m128i TowardLanes(__m128i d, __m128i v, __m128i f) {
    return _mm_add_epi16(d, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(v, d), f), 8));
}

// The same with the result in the high byte of the lane: dHigh is d << 8.
inline __m128i TowardLanesHigh(__m128i dHigh, __m128i d, __m128i v, __m128i f) {
    return _mm_add_epi16(dHigh, _mm_mullo_epi16(_mm_sub_epi16(v, d), f));
}

// (x x y) >> 8 in a lane, for lane values of 0 to 255; in the high byte it is x x y itself.
inline __m128i ScaleLanes(__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_mullo_epi16(x, y), 8);
}
#endif
