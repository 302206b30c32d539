// Blit2DKernel: the one routine behind every two-dimensional blend kernel, a template over
// the draw method, the five flags and the code that computes the groups of four pixels.
#pragma once

#include "BlendRecords.h"
#include "BlendTables.h"
#include "Blit2DFactors.h"
#include "Blit2DLanes.h"
#include "ISurface.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// The per-call constants of one member and its work on one row.
template <class Method, uint32_t Flags> class Blit2DPixels {
  public:
    static constexpr bool kUseSse2 = Flags & Blit2DFlag::UseSse2;
    static constexpr bool kColorTransform = Flags & Blit2DFlag::ColorTransform;
    static constexpr bool kAlphaClip = Flags & Blit2DFlag::AlphaClip;
    static constexpr bool kBlendRate = Flags & Blit2DFlag::BlendRate;
    static constexpr bool kSourceAlpha = Flags & Blit2DFlag::SourceAlpha;
    static constexpr bool kBlended = kAlphaClip || kBlendRate || kSourceAlpha;
    // The Normal unblended members without colour transform copy the source rows as they are.
    static constexpr bool kRowCopy = Method::kUnblendedStoresAlpha && !kBlended && !kColorTransform;

    Blit2DPixels(int32_t rate, const SpriteColor* addColor, const SpriteColor* mulColor,
                 const BlendTables* tables)
        : transform_(addColor, mulColor), factor_(rate), tables_(tables) {}

    // One pixel, processed singly or, in portable code, as part of a group. Singly the
    // target's A byte is kept, except by the Normal copy; in a group it is computed like the
    // colour bytes, with the target's A as d and the transformed source alpha as t.
    template <bool Grouped> void Pixel(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        const uint32_t t = transform_.Apply(Load(s));
        if constexpr (!kBlended && Method::kUnblendedStoresAlpha) {
            Store(d, t);
        } else {
            const uint32_t target = Load(d);
            constexpr int kBytes = Grouped ? 4 : 3;
            uint32_t out = Grouped ? 0 : target & 0xFF000000u;
            [[maybe_unused]] int f = 0;
            if constexpr (kBlended) f = factor_.Of(kAlphaClip ? k[3] : 0, ByteOf(t, 3));
#pragma GCC unroll 4
            for (int c = 0; c < kBytes; ++c) {
                const int dc = ByteOf(target, c);
                const int tc = ByteOf(t, c);
                int result;
                if constexpr (kBlended)
                    result = Grouped ? Method::GroupBlended(dc, tc, f) : Method::Blended(dc, tc, f, tables_);
                else
                    result = Grouped ? Method::GroupUnblended(dc, tc) : Method::Unblended(dc, tc, tables_);
                out |= static_cast<uint32_t>(result) << (8 * c);
            }
            Store(d, out);
        }
    }

    void GroupPortable(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        for (int p = 0; p < 4; ++p)
            Pixel<true>(d + 4 * p, s + 4 * p, kAlphaClip ? k + 4 * p : k);
    }

#if defined(__SSE2__)
    // The same groups, a register of L at a time: unaligned loads of the source and the mask,
    // an aligned load (where the method reads it) and an aligned store of the target.
    template <class L> void Group(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        using Vector = typename L::Vector;
        const Vector t = transform_.template Apply<L>(L::Load(s));
        Vector result;
        if constexpr (!kBlended) {
            const Vector target = Method::kUnblendedReadsTarget ? L::LoadAligned(d) : L::Zero();
            result = Method::template LanesUnblended<L>(target, t);
        } else {
            const Vector clip = kAlphaClip ? L::Load(k) : L::Zero();
            result = Method::template LanesBlended<L>(L::LoadAligned(d), t, factor_.template Of<L>(clip, t));
        }
        L::StoreAligned(d, result);
    }

    // A register of L of single pixels at once, with unaligned loads and stores: each gets the
    // bytes that Pixel<false> gives it, the target's A byte kept where the single form keeps it.
    template <class L> void SinglesAtOnce(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        using Vector = typename L::Vector;
        const Vector t = transform_.template Apply<L>(L::Load(s));
        if constexpr (!kBlended && Method::kUnblendedStoresAlpha) {
            L::Store(d, t);
        } else {
            const Vector target = L::Load(d);
            Vector colour;
            if constexpr (!kBlended) {
                colour = SingleUnblended<L>(target, t);
            } else {
                const Vector clip = kAlphaClip ? L::Load(k) : L::Zero();
                colour = SingleBlended<L>(target, t, factor_.template Of<L>(clip, t));
            }
            const Vector alpha = L::Pixels(0xFF000000u);
            L::Store(d, L::Or(L::AndNot(alpha, colour), L::And(alpha, target)));
        }
    }
#endif

    // One row of Width pixels. A UseSse2 member splits each row anew by the address of its
    // first target pixel, so that every group is stored aligned: at a 16-byte boundary the
    // groups start at once, 8 bytes past one after two single pixels, and 4 or 12 bytes past
    // one the whole row goes singly. What is left after the groups goes singly too.
    template <class Groups> void Row(uint8_t* d, const uint8_t* s, const uint8_t* k, int32_t width) const {
        if constexpr (kRowCopy) {
            CopyRow<Groups>(d, s, 4 * static_cast<size_t>(width));
        } else {
            int32_t singles = width;
            int32_t groups = 0;
            if constexpr (kUseSse2) {
                const uintptr_t phase = reinterpret_cast<uintptr_t>(d) & 15;
                singles = phase == 0 ? 0 : phase == 8 ? std::min(width, 2) : width;
                groups = (width - singles) / 4;
            }
            RowPlace at{d, s, k};
            at = Singles<Groups>(at, singles);
            at = RunGroups<Groups>(at, groups);
            Singles<Groups>(at, width - singles - 4 * groups);
        }
    }

  private:
    // A pixel as a word holds byte c at bits 8c to 8c + 7.
    static_assert(std::endian::native == std::endian::little);
    static uint32_t Load(const uint8_t* p) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
    static void Store(uint8_t* p, uint32_t value) {
        std::memcpy(p, &value, 4);
    }
    static int ByteOf(uint32_t pixel, int c) {
        return (pixel >> (8 * c)) & 0xFF;
    }

#if defined(__SSE2__)
    template <class L> static typename L::Vector SingleUnblended(typename L::Vector d, typename L::Vector t) {
        if constexpr (Method::kSinglesAsGroups)
            return Method::template LanesUnblended<L>(d, t);
        else
            return Method::template LanesSingleUnblended<L>(d, t);
    }
    template <class L>
    static typename L::Vector SingleBlended(typename L::Vector d, typename L::Vector t,
                                            const Blit2DFactorLanes<L>& f) {
        if constexpr (Method::kSinglesAsGroups)
            return Method::template LanesBlended<L>(d, t, f);
        else
            return Method::template LanesSingleBlended<L>(d, t, f);
    }
#endif

    // The copy of a row. The C library's memmove moves rows of some kilobytes, such as a
    // screen's, with a string instruction that on some processors is slower than a loop of
    // registers, and many times slower where the target and the source lie at different
    // places within 64 bytes; shorter rows it moves with registers of its own. Rows in lanes
    // of 2 KiB or more take the registers of WideLanes. Such a row's source never shares bytes
    // with the target (those calls copy in portable code): the registers at its ends store some
    // bytes a second time, the one at its start unaligned, then aligned ones 64 bytes a step and
    // single ones, then an unaligned one ending at the row's last byte.
    template <class Groups> static void CopyRow(uint8_t* d, const uint8_t* s, size_t bytes) {
#if defined(__SSE2__)
        if constexpr (Groups::kInLanes) {
            using L = typename Groups::WideLanes;
            constexpr size_t kRegister = sizeof(typename L::Vector);
            constexpr size_t kStep = 64;
            constexpr size_t kLongRow = 2048;
            if (bytes >= kLongRow) {
                L::Store(d, L::Load(s));
                size_t at = kRegister - (reinterpret_cast<uintptr_t>(d) & (kRegister - 1));
                for (; at + kStep <= bytes; at += kStep) {
#pragma GCC unroll 4
                    for (size_t i = 0; i < kStep; i += kRegister)
                        L::StoreAligned(d + at + i, L::Load(s + at + i));
                }
                for (; at + kRegister <= bytes; at += kRegister)
                    L::StoreAligned(d + at, L::Load(s + at));
                L::Store(d + bytes - kRegister, L::Load(s + bytes - kRegister));
                return;
            }
        }
#endif
        std::memmove(d, s, bytes);
    }

    // Where a row goes on in the target, the source and the mask. The parts of a row take it
    // and give it back by value: pointers passed by reference between them would be kept in
    // memory, and every step of their loops would wait on a load.
    struct RowPlace {
        uint8_t* d;
        const uint8_t* s;
        const uint8_t* k;
    };

    // Groups in lanes take single pixels a register at a time while a register of them is
    // left, the widest register first.
    template <class Groups> RowPlace Singles(RowPlace at, int32_t count) const {
        auto [d, s, k] = at;
#if defined(__SSE2__)
        if constexpr (Groups::kInLanes) {
            using Wide = typename Groups::WideLanes;
            for (; count >= Wide::kPixels; count -= Wide::kPixels) {
                SinglesAtOnce<Wide>(d, s, k);
                Step(d, s, k, Wide::kPixels);
            }
            if constexpr (Wide::kPixels > Sse2Lanes::kPixels) {
                for (; count >= Sse2Lanes::kPixels; count -= Sse2Lanes::kPixels) {
                    SinglesAtOnce<Sse2Lanes>(d, s, k);
                    Step(d, s, k, Sse2Lanes::kPixels);
                }
            }
        }
#endif
        for (int32_t i = 0; i < count; ++i) {
            Pixel<false>(d, s, k);
            Step(d, s, k, 1);
        }
        return {d, s, k};
    }

    // Count groups of four pixels from a 16-byte boundary of the target. A register wider than
    // a group starts at its own boundary, after one group where the row is not there yet.
    template <class Groups> RowPlace RunGroups(RowPlace at, int32_t count) const {
        auto [d, s, k] = at;
        if constexpr (!Groups::kInLanes) {
#pragma GCC unroll 2
            for (; count > 0; --count) {
                GroupPortable(d, s, k);
                Step(d, s, k, 4);
            }
        } else {
#if defined(__SSE2__)
            using Wide = typename Groups::WideLanes;
            if constexpr (Wide::kPixels > Sse2Lanes::kPixels) {
                constexpr uintptr_t kWideBytes = 4 * Wide::kPixels;
                if (count > 0 && (reinterpret_cast<uintptr_t>(d) & (kWideBytes - 1)) != 0) {
                    Group<Sse2Lanes>(d, s, k);
                    Step(d, s, k, Sse2Lanes::kPixels);
                    --count;
                }
                constexpr int32_t kGroupsPerWide = Wide::kPixels / 4;
#pragma GCC unroll 2
                for (; count >= kGroupsPerWide; count -= kGroupsPerWide) {
                    Group<Wide>(d, s, k);
                    Step(d, s, k, Wide::kPixels);
                }
            }
#pragma GCC unroll 2
            for (; count > 0; --count) {
                Group<Sse2Lanes>(d, s, k);
                Step(d, s, k, Sse2Lanes::kPixels);
            }
#endif
        }
        return {d, s, k};
    }

    static void Step(uint8_t*& d, const uint8_t*& s, const uint8_t*& k, int32_t pixels) {
        d += 4 * pixels;
        s += 4 * pixels;
        if constexpr (kAlphaClip) k += 4 * pixels;
    }

    ColorTransformStep<kColorTransform> transform_;
    std::conditional_t<kBlended, BlendFactorStep<kAlphaClip, kBlendRate, kSourceAlpha>, int> factor_;
    const BlendTables* tables_;
};

// How the groups of four pixels are computed, and whether single pixels are too: in portable
// code one pixel at a time, or in lanes, registers of WideLanes where a whole register is
// left and of Sse2Lanes otherwise.
struct PortableGroups {
    static constexpr bool kInLanes = false;
};

#if defined(__SSE2__)
template <class Wide> struct LaneGroups {
    static constexpr bool kInLanes = true;
    using WideLanes = Wide;
};
using Sse2Groups = LaneGroups<Sse2Lanes>;
#endif

// The groups of the calls whose source or mask shares bytes with the target. They may not
// take registers wider than a group, which would load pixels before the group ahead of them
// has stored its own; and the Normal copy moves such rows with memmove, in portable code.
template <class Groups> struct NarrowGroups { using Type = Groups; };
#if defined(__SSE2__)
template <class Wide> struct NarrowGroups<LaneGroups<Wide>> { using Type = Sse2Groups; };
#endif
template <bool RowCopy, class Groups>
using SharedBytesGroups = std::conditional_t<RowCopy, PortableGroups, typename NarrowGroups<Groups>::Type>;

// The bytes from the first pixel of the first row of a rectangle to the last of its last row.
struct Blit2DSpan {
    uintptr_t first;
    uintptr_t end;

    Blit2DSpan(const uint8_t* corner, ptrdiff_t pitch, int32_t width, int32_t height) {
        const uintptr_t top = reinterpret_cast<uintptr_t>(corner);
        const uintptr_t bottom = top + static_cast<uintptr_t>(pitch * (height - 1));
        first = std::min(top, bottom);
        end = std::max(top, bottom) + 4 * static_cast<uintptr_t>(width);
    }
    bool Overlaps(const Blit2DSpan& other) const { return first < other.end && other.first < end; }
};

// The member of Method and Flags: each surface is asked once for its corner and its pitch,
// then the rows are walked by pointer steps.
template <class Method, uint32_t Flags, class Groups>
void BlitSprite2D(ISurface* target, int32_t dstX, int32_t dstY, ISurface* source, int32_t srcX, int32_t srcY,
                  int32_t width, int32_t height, ISurface* mask, int32_t maskX, int32_t maskY, int32_t rate,
                  const SpriteColor* addColor, const SpriteColor* mulColor, const BlendTables* tables) {
    using Pixels = Blit2DPixels<Method, Flags>;
    if (width <= 0 || height <= 0) return;
    uint8_t* d = target->PixelAddress(dstX, dstY);
    const ptrdiff_t dPitch = target->Pitch();
    const uint8_t* s = source->PixelAddress(srcX, srcY);
    const ptrdiff_t sPitch = source->Pitch();
    const uint8_t* k = nullptr;
    ptrdiff_t kPitch = 0;
    if constexpr (Pixels::kAlphaClip) {
        k = mask->PixelAddress(maskX, maskY);
        kPitch = mask->Pitch();
    }
    const Pixels pixels(rate, addColor, mulColor, tables);
    // The pointers step only between rows, never past the last one.
    auto rows = [&](auto rowGroups) {
        for (int32_t row = 0;;) {
            pixels.template Row<decltype(rowGroups)>(d, s, k, width);
            if (++row == height) break;
            d += dPitch;
            s += sPitch;
            if constexpr (Pixels::kAlphaClip) k += kPitch;
        }
    };
    using Shared = SharedBytesGroups<Pixels::kRowCopy, Groups>;
    if constexpr (!std::is_same_v<Shared, Groups>) {
        const Blit2DSpan written(d, dPitch, width, height);
        if (written.Overlaps(Blit2DSpan(s, sPitch, width, height)) ||
            (Pixels::kAlphaClip && written.Overlaps(Blit2DSpan(k, kPitch, width, height))))
            return rows(Shared{});
    }
    rows(Groups{});
}

} // namespace
