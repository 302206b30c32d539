// Blit2DMethods: the four draw methods of the two-dimensional kernels, as policies. Each says
// how a target byte d and a transformed source byte t combine, without and with a blend
// factor f (0 to 255): singly (the colour bytes of a pixel), in a group of four pixels in
// portable code (all four bytes), and in groups in the lanes of a lanes policy L. A method
// whose single form is not its group form (kSinglesAsGroups false) also gives the single form
// in lanes, for single pixels taken a register at a time.
#pragma once

#include "BlendTables.h"
#include "Blit2DLanes.h"

#include <algorithm>

namespace {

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
    template <class L> static typename L::Vector LanesUnblended(typename L::Vector, typename L::Vector t) {
        return t;
    }
    template <class L>
    static typename L::Vector LanesBlended(typename L::Vector d, typename L::Vector t,
                                           const Blit2DFactorLanes<L>& f) {
        return TowardEachByte<L>(d, SplitLanes<L>(d), SplitLanes<L>(t), f.low);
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
    template <class L> static typename L::Vector LanesUnblended(typename L::Vector d, typename L::Vector t) {
        return L::AddSaturatedBytes(d, t);
    }
    // (t x f) >> 8 as the high half of t x (f << 8): in the B and R lanes it lands in the low
    // byte, and from the G and A bytes kept in place (t x 256) it is t x f, whose high byte
    // is the one wanted.
    template <class L>
    static typename L::Vector LanesBlended(typename L::Vector d, typename L::Vector t,
                                           const Blit2DFactorLanes<L>& f) {
        const typename L::Vector lowBytes = L::Words(0x00FF);
        const typename L::Vector highBytes = L::Words(static_cast<int16_t>(0xFF00));
        const typename L::Vector br = L::MulHigh16(L::And(t, lowBytes), f.high);
        const typename L::Vector ga = L::And(L::MulHigh16(L::And(t, highBytes), f.high), highBytes);
        return L::AddSaturatedBytes(d, L::Or(br, ga));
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
    template <class L> static typename L::Vector LanesUnblended(typename L::Vector d, typename L::Vector t) {
        const Blit2DLanes<L> dl = SplitLanes<L>(d);
        const Blit2DLanes<L> tl = SplitLanes<L>(t);
        return JoinLanesHigh<L>(ScaleLanes<L>(tl.br, dl.br), L::MulLow16(tl.ga, dl.ga));
    }
    template <class L>
    static typename L::Vector LanesBlended(typename L::Vector d, typename L::Vector t,
                                           const Blit2DFactorLanes<L>& f) {
        const Blit2DLanes<L> dl = SplitLanes<L>(d);
        const Blit2DLanes<L> tl = SplitLanes<L>(t);
        return TowardEachByte<L>(d, dl, {ScaleLanes<L>(tl.br, dl.br), ScaleLanes<L>(tl.ga, dl.ga)}, f.low);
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
    template <class L> static typename L::Vector LanesUnblended(typename L::Vector d, typename L::Vector t) {
        const typename L::Vector ones = L::Words(-1);
        return L::Xor(MultiplyMethod::LanesUnblended<L>(L::Xor(d, ones), L::Xor(t, ones)), ones);
    }
    template <class L>
    static typename L::Vector LanesBlended(typename L::Vector d, typename L::Vector t,
                                           const Blit2DFactorLanes<L>& f) {
        const Blit2DLanes<L> dl = SplitLanes<L>(d);
        const Blit2DLanes<L> tl = SplitLanes<L>(t);
        return JoinLanesHigh<L>(L::template ShiftRight16<8>(Subtracted<L>(tl.br, dl.br, f)),
                                Subtracted<L>(tl.ga, dl.ga, f));
    }

    // The single form without the table: ScreenTable[256 x d + t] is
    // 255 - floor((255 - d) x (255 - t) / 255), and the floor of a product of two bytes over
    // 255 is the high half of its product with 0x8081, shifted down by 7.
    template <class L>
    static typename L::Vector LanesSingleUnblended(typename L::Vector d, typename L::Vector t) {
        const Blit2DLanes<L> dl = SplitLanes<L>(d);
        const Blit2DLanes<L> tl = SplitLanes<L>(t);
        return JoinLanesHigh<L>(TableLanes<L>(dl.br, tl.br),
                                L::template ShiftLeft16<8>(TableLanes<L>(dl.ga, tl.ga)));
    }
    template <class L>
    static typename L::Vector LanesSingleBlended(typename L::Vector d, typename L::Vector t,
                                                 const Blit2DFactorLanes<L>& f) {
        const Blit2DLanes<L> dl = SplitLanes<L>(d);
        const Blit2DLanes<L> tl = SplitLanes<L>(t);
        return TowardEachByte<L>(d, dl, {TableLanes<L>(dl.br, tl.br), TableLanes<L>(dl.ga, tl.ga)}, f.low);
    }

  private:
    template <class L> static typename L::Vector TableLanes(typename L::Vector d, typename L::Vector t) {
        const typename L::Vector full = L::Words(0x00FF);
        const typename L::Vector product = L::MulLow16(L::Sub16(full, d), L::Sub16(full, t));
        return L::Sub16(
            full, L::template ShiftRight16<7>(L::MulHigh16(product, L::Words(static_cast<int16_t>(0x8081)))));
    }

    // 65279 - P with signed saturation; its high byte is the result.
    template <class L>
    static typename L::Vector Subtracted(typename L::Vector t, typename L::Vector d,
                                         const Blit2DFactorLanes<L>& f) {
        const typename L::Vector full = L::Words(0x00FF);
        const typename L::Vector product =
            L::MulLow16(L::Sub16(full, L::MulHigh16(t, f.high)), L::Sub16(full, d));
        return L::SubSaturated16(L::Words(static_cast<int16_t>(65279)), product);
    }
#endif
};

} // namespace
