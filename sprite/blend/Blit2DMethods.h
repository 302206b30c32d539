// Blit2DMethods: the four draw methods of the two-dimensional kernels, as policies. Each says
// how a target byte d and a transformed source byte t combine, without and with a blend
// factor f (0 to 255): singly (the colour bytes of a pixel), in a group of four pixels in
// portable code (all four bytes), and in a group with SSE2. A method whose single form is
// not its group form (kSinglesAsGroups false) also gives the single form with SSE2, for
// single pixels taken four at a time.
#pragma once

#include "BlendTables.h"
#include "Blit2DLanes.h"

#include <algorithm>

// d moved toward v by f / 256; the shift of a negative product is arithmetic, so the step
// rounds toward minus infinity.
constexpr int TowardByte(int d, int v, int f) {
    return d + (((v - d) * f) >> 8);
}

// Unblended: the source pixel replaces the target, A byte included.
// Blended: d + (((t - d) x f) >> 8).
struct NormalMethod {
    static constexpr bool kUnblendedStoresAlpha = true;
    static constexpr bool kUnblendedReadsTarget = false;
    static constexpr bool kSinglesAsGroups = true;

    static int Unblended(int d, int t, const BlendTables*) { return t; }
    static int Blended(int d, int t, int f, const BlendTables*) { return TowardByte(d, t, f); }
    static int GroupUnblended(int d, int t) { return t; }
    static int GroupBlended(int d, int t, int f) { return TowardByte(d, t, f); }
#if defined(__SSE2__)
    static __m128i Sse2Unblended(__m128i, __m128i t) {
        return t;
    }
    static __m128i Sse2Blended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(TowardLanes(dl.br, tl.br, f.low),
                             TowardLanesHigh(HighBytes(d), dl.ga, tl.ga, f.low));
    }
#endif
};

// Unblended: SaturateTable[d + t]. Blended: SaturateTable[d + ((t x f) >> 8)].
struct AddMethod {
    static constexpr bool kUnblendedStoresAlpha = false;
    static constexpr bool kUnblendedReadsTarget = true;
    static constexpr bool kSinglesAsGroups = true; // SaturateTable[x] is min(255, x)

    static int Unblended(int d, int t, const BlendTables* tables) { return tables->SaturateTable[d + t]; }
    static int Blended(int d, int t, int f, const BlendTables* tables) {
        return tables->SaturateTable[d + ((t * f) >> 8)];
    }
    static int GroupUnblended(int d, int t) { return std::min(255, d + t); }
    static int GroupBlended(int d, int t, int f) { return std::min(255, d + ((t * f) >> 8)); }
#if defined(__SSE2__)
    static __m128i Sse2Unblended(__m128i d, __m128i t) {
        return _mm_adds_epu8(d, t);
    }
    // (t x f) >> 8 as the high half of t x (f << 8): in the B and R lanes it lands in the low
    // byte, and from the G and A bytes kept in place (t x 256) it is t x f, whose high byte
    // is the one wanted.
    static __m128i Sse2Blended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        const __m128i highBytes = _mm_set1_epi16(static_cast<short>(0xFF00));
        const __m128i br = _mm_mulhi_epu16(_mm_and_si128(t, lowBytes), f.high);
        const __m128i ga = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(t, highBytes), f.high), highBytes);
        return _mm_adds_epu8(d, _mm_or_si128(br, ga));
    }
#endif
};

// Unblended: p = (t x d) >> 8. Blended: d + (((p - d) x f) >> 8).
struct MultiplyMethod {
    static constexpr bool kUnblendedStoresAlpha = false;
    static constexpr bool kUnblendedReadsTarget = true;
    static constexpr bool kSinglesAsGroups = true;

    static int Unblended(int d, int t, const BlendTables*) { return (t * d) >> 8; }
    static int Blended(int d, int t, int f, const BlendTables*) { return TowardByte(d, (t * d) >> 8, f); }
    static int GroupUnblended(int d, int t) { return (t * d) >> 8; }
    static int GroupBlended(int d, int t, int f) { return TowardByte(d, (t * d) >> 8, f); }
#if defined(__SSE2__)
    static __m128i Sse2Unblended(__m128i d, __m128i t) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(ScaleLanes(tl.br, dl.br), _mm_mullo_epi16(tl.ga, dl.ga));
    }
    static __m128i Sse2Blended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(TowardLanes(dl.br, ScaleLanes(tl.br, dl.br), f.low),
                             TowardLanesHigh(HighBytes(d), dl.ga, ScaleLanes(tl.ga, dl.ga), f.low));
    }
#endif
};

// Singly: q = ScreenTable[256 x d + t]; blended d + (((q - d) x f) >> 8).
// In a group the table gives way to arithmetic: unblended 255 - (((255 - t) x (255 - d)) >> 8);
// blended, with s = (t x f) >> 8 and P = (255 - s) x (255 - d), (65279 - P) >> 8 from a
// saturating signed 16-bit subtraction, which gives 128 for P from 32512 to 32767.
struct ScreenMethod {
    static constexpr bool kUnblendedStoresAlpha = false;
    static constexpr bool kUnblendedReadsTarget = true;
    static constexpr bool kSinglesAsGroups = false;

    static int Unblended(int d, int t, const BlendTables* tables) { return tables->ScreenTable[256 * d + t]; }
    static int Blended(int d, int t, int f, const BlendTables* tables) {
        return TowardByte(d, tables->ScreenTable[256 * d + t], f);
    }
    static int GroupUnblended(int d, int t) { return 255 - (((255 - t) * (255 - d)) >> 8); }
    static int GroupBlended(int d, int t, int f) {
        const int product = (255 - ((t * f) >> 8)) * (255 - d);
        if (product >= 32512 && product <= 32767) return 128;
        return (65279 - product) >> 8;
    }
#if defined(__SSE2__)
    static __m128i Sse2Unblended(__m128i d, __m128i t) {
        const __m128i ones = _mm_set1_epi8(-1);
        return _mm_xor_si128(MultiplyMethod::Sse2Unblended(_mm_xor_si128(d, ones), _mm_xor_si128(t, ones)),
                             ones);
    }
    static __m128i Sse2Blended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(_mm_srli_epi16(Subtracted(tl.br, dl.br, f), 8), Subtracted(tl.ga, dl.ga, f));
    }

    // The single form without the table: ScreenTable[256 x d + t] is
    // 255 - floor((255 - d) x (255 - t) / 255), and the floor of a product of two bytes over
    // 255 is the high half of its product with 0x8081, shifted down by 7.
    static __m128i Sse2SingleUnblended(__m128i d, __m128i t) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(TableLanes(dl.br, tl.br), _mm_slli_epi16(TableLanes(dl.ga, tl.ga), 8));
    }
    static __m128i Sse2SingleBlended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        const Blit2DLanes dl = SplitLanes(d);
        const Blit2DLanes tl = SplitLanes(t);
        return JoinLanesHigh(TowardLanes(dl.br, TableLanes(dl.br, tl.br), f.low),
                             TowardLanesHigh(HighBytes(d), dl.ga, TableLanes(dl.ga, tl.ga), f.low));
    }

  private:
    static __m128i TableLanes(__m128i d, __m128i t) {
        const __m128i full = _mm_set1_epi16(0x00FF);
        const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(full, d), _mm_sub_epi16(full, t));
        return _mm_sub_epi16(full,
                             _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(short(0x8081))), 7));
    }

    // 65279 - P with signed saturation; its high byte is the result.
    static __m128i Subtracted(__m128i t, __m128i d, const Blit2DFactorLanes& f) {
        const __m128i full = _mm_set1_epi16(0x00FF);
        const __m128i product =
            _mm_mullo_epi16(_mm_sub_epi16(full, _mm_mulhi_epu16(t, f.high)), _mm_sub_epi16(full, d));
        return _mm_subs_epi16(_mm_set1_epi16(static_cast<short>(65279)), product);
    }
#endif
};
