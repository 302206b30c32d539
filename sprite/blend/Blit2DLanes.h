// Blit2DLanes: pixels in 16-bit lanes for the groups of the UseSse2 members, the B and R bytes
// in one register and the G and A bytes in the other, over a lanes policy that gives the
// register and its operations: 16 bytes (four pixels) with SSE2 here, 32 bytes in the file
// built for AVX2. Every operation works within each 16-byte half, so each pixel's bytes
// stay in their places and a wider register gives the same bytes as two narrow ones.
//
// The kernel headers keep their code in an unnamed namespace: the AVX2 file compiles the same
// templates for AVX2, and the linker must never take one file's copy for the other's.
#pragma once

#if defined(__SSE2__)
#include <cstdint>
#include <emmintrin.h>

namespace {

struct Sse2Lanes {
    using Vector = __m128i;
    static constexpr int32_t kPixels = 4;

    static Vector Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static Vector LoadAligned(const uint8_t* at) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
    }
    static void Store(uint8_t* at, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }
    static void StoreAligned(uint8_t* at, Vector v) { _mm_store_si128(reinterpret_cast<__m128i*>(at), v); }
    // The 16 bytes in every 16-byte half.
    static Vector Halves(__m128i v) { return v; }
    static Vector Zero() { return _mm_setzero_si128(); }
    static Vector Words(int16_t w) { return _mm_set1_epi16(w); }
    static Vector Pixels(uint32_t p) { return _mm_set1_epi32(static_cast<int>(p)); }

    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector Xor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
    static Vector Add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    static Vector Sub16(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
    static Vector SubSaturated16(Vector a, Vector b) { return _mm_subs_epi16(a, b); }
    static Vector AddSaturatedBytes(Vector a, Vector b) { return _mm_adds_epu8(a, b); }
    static Vector MulLow16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    static Vector MulHigh16(Vector a, Vector b) { return _mm_mulhi_epu16(a, b); }
    template <int Bits> static Vector ShiftRight16(Vector a) { return _mm_srli_epi16(a, Bits); }
    template <int Bits> static Vector ShiftLeft16(Vector a) { return _mm_slli_epi16(a, Bits); }
    // Each pixel's high word copied over its low one.
    static Vector HighWords(Vector a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xF5), 0xF5); }
    static Vector UnpackLowBytes(Vector a, Vector b) { return _mm_unpacklo_epi8(a, b); }
    static Vector UnpackHighBytes(Vector a, Vector b) { return _mm_unpackhi_epi8(a, b); }
    static Vector PackBytes(Vector a, Vector b) { return _mm_packus_epi16(a, b); }
};

// The B and R bytes as they are, the G and A bytes shifted down.
template <class L> struct Blit2DLanes {
    typename L::Vector br;
    typename L::Vector ga;
};

template <class L> Blit2DLanes<L> SplitLanes(typename L::Vector pixels) {
    return {L::And(pixels, L::Words(0x00FF)), L::template ShiftRight16<8>(pixels)};
}

// The G and A bytes in place.
template <class L> typename L::Vector HighBytes(typename L::Vector pixels) {
    return L::And(pixels, L::Words(static_cast<int16_t>(0xFF00)));
}

// Each pixel's A byte in both of its lanes of a set: the high word of each pixel, copied
// over the low one, shifted down.
template <class L> typename L::Vector AlphaLanes(typename L::Vector pixels) {
    return L::template ShiftRight16<8>(L::HighWords(pixels));
}

// Joins the B and R results, in the low byte of their lanes, with the G and A results left in
// the high byte of theirs, where a 16-bit product x y holds (x y) >> 8 and (d << 8) + x holds
// d + (x >> 8), so that they need no shift back. Each lane is reduced to its result byte.
template <class L> typename L::Vector JoinLanesHigh(typename L::Vector br, typename L::Vector gaHigh) {
    return L::Or(L::And(br, L::Words(0x00FF)), L::And(gaHigh, L::Words(static_cast<int16_t>(0xFF00))));
}

// A blend factor in both 16-bit lanes of its pixel, as f and as f << 8: the high half of
// x x (f << 8) is (x x f) >> 8.
template <class L> struct Blit2DFactorLanes {
    typename L::Vector low;
    typename L::Vector high;

    static Blit2DFactorLanes From(typename L::Vector f) { return {f, L::template ShiftLeft16<8>(f)}; }
    static Blit2DFactorLanes FromAlpha(typename L::Vector pixels) {
        const typename L::Vector alphaHigh = L::HighWords(pixels);
        return {L::template ShiftRight16<8>(alphaHigh), HighBytes<L>(alphaHigh)};
    }
};

// d + (((v - d) x f) >> 8) in a lane, exact in its low byte: the 16-bit product keeps the
// bits 8 to 15 of the true product, which is all the low byte of the sum depends on.
template <class L>
typename L::Vector TowardLanes(typename L::Vector d, typename L::Vector v, typename L::Vector f) {
    return L::Add16(d, L::template ShiftRight16<8>(L::MulLow16(L::Sub16(v, d), f)));
}

// The same with the result in the high byte of the lane: dHigh is d << 8.
template <class L>
typename L::Vector TowardLanesHigh(typename L::Vector dHigh, typename L::Vector d, typename L::Vector v,
                                   typename L::Vector f) {
    return L::Add16(dHigh, L::MulLow16(L::Sub16(v, d), f));
}

// (x x y) >> 8 in a lane, for lane values of 0 to 255; in the high byte it is x x y itself.
template <class L> typename L::Vector ScaleLanes(typename L::Vector x, typename L::Vector y) {
    return L::template ShiftRight16<8>(L::MulLow16(x, y));
}

// d + (((v - d) x f) >> 8) on every byte of the pixels d, split into dl, with v given split
// into its lanes and f the factor's low form.
template <class L>
typename L::Vector TowardEachByte(typename L::Vector d, const Blit2DLanes<L>& dl, const Blit2DLanes<L>& v,
                                  typename L::Vector f) {
    return JoinLanesHigh<L>(TowardLanes<L>(dl.br, v.br, f), TowardLanesHigh<L>(HighBytes<L>(d), dl.ga, v.ga, f));
}

} // namespace
#endif
