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
    // With colour transform those members store each pixel's transformed source alone, so a
    // UseSse2 one may take rows in wider registers (where its rows do not overlap).
    static constexpr bool kWideTransform =
        kUseSse2 && Method::kUnblendedStoresAlpha && !kBlended && kColorTransform;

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
    // The same group with SSE2: unaligned loads of the source and the mask, an aligned load
    // (where the method reads it) and an aligned store of the target.
    void GroupSse2(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        const __m128i t = transform_.Apply(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        __m128i result;
        if constexpr (!kBlended) {
            const __m128i target = Method::kUnblendedReadsTarget
                                       ? _mm_load_si128(reinterpret_cast<const __m128i*>(d))
                                       : _mm_setzero_si128();
            result = Method::Sse2Unblended(target, t);
        } else {
            const __m128i clip =
                kAlphaClip ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(k)) : _mm_setzero_si128();
            result = Method::Sse2Blended(_mm_load_si128(reinterpret_cast<const __m128i*>(d)), t,
                                         factor_.Of(clip, t));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(d), result);
    }

    // Four single pixels at once, with unaligned loads and stores: each gets the bytes that
    // Pixel<false> gives it, the target's A byte kept where the single form keeps it.
    void FourSinglesSse2(uint8_t* d, const uint8_t* s, const uint8_t* k) const {
        const __m128i t = transform_.Apply(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        if constexpr (!kBlended && Method::kUnblendedStoresAlpha) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), t);
        } else {
            const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            __m128i colour;
            if constexpr (!kBlended) {
                colour = SingleSse2Unblended(target, t);
            } else {
                const __m128i clip =
                    kAlphaClip ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(k)) : _mm_setzero_si128();
                colour = SingleSse2Blended(target, t, factor_.Of(clip, t));
            }
            const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             _mm_or_si128(_mm_andnot_si128(alpha, colour), _mm_and_si128(alpha, target)));
        }
    }
#endif

    // One row of Width pixels. A UseSse2 member splits each row anew by the address of its
    // first target pixel, so that every group is stored aligned: at a 16-byte boundary the
    // groups start at once, 8 bytes past one after two single pixels, and 4 or 12 bytes past
    // one the whole row goes singly. What is left after the groups goes singly too.
    template <class Groups> void Row(uint8_t* d, const uint8_t* s, const uint8_t* k, int32_t width) const {
        if constexpr (kRowCopy) {
            std::memmove(d, s, 4 * static_cast<size_t>(width));
        } else {
            if constexpr (kWideTransform) {
                const uintptr_t to = reinterpret_cast<uintptr_t>(d), from = reinterpret_cast<uintptr_t>(s);
                const uintptr_t bytes = 4 * static_cast<uintptr_t>(width);
                if (to + bytes <= from || from + bytes <= to) {
                    const int32_t done = transform_.ApplyWide(d, s, width);
                    Step(d, s, k, done);
                    width -= done;
                }
            }
            int32_t singles = width;
            int32_t groups = 0;
            if constexpr (kUseSse2) {
                const uintptr_t phase = reinterpret_cast<uintptr_t>(d) & 15;
                singles = phase == 0 ? 0 : phase == 8 ? std::min(width, 2) : width;
                groups = (width - singles) / 4;
            }
            Singles<Groups>(d, s, k, singles);
#pragma GCC unroll 2
            for (int32_t g = 0; g < groups; ++g) {
                Groups::Run(*this, d, s, k);
                Step(d, s, k, 4);
            }
            Singles<Groups>(d, s, k, width - singles - 4 * groups);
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
    static __m128i SingleSse2Unblended(__m128i d, __m128i t) {
        if constexpr (Method::kSinglesAsGroups)
            return Method::Sse2Unblended(d, t);
        else
            return Method::Sse2SingleUnblended(d, t);
    }
    static __m128i SingleSse2Blended(__m128i d, __m128i t, const Blit2DFactorLanes& f) {
        if constexpr (Method::kSinglesAsGroups)
            return Method::Sse2Blended(d, t, f);
        else
            return Method::Sse2SingleBlended(d, t, f);
    }
#endif

    // Groups that take single pixels four at a time do so while four are left.
    template <class Groups>
    void Singles(uint8_t*& d, const uint8_t*& s, const uint8_t*& k, int32_t count) const {
        if constexpr (Groups::kFourSinglesAtOnce) {
            for (; count >= 4; count -= 4) {
                Groups::RunFourSingles(*this, d, s, k);
                Step(d, s, k, 4);
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            Pixel<false>(d, s, k);
            Step(d, s, k, 1);
        }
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

// How the groups of four pixels are computed, and whether single pixels are too.
struct PortableGroups {
    static constexpr bool kFourSinglesAtOnce = false;
    template <class Pixels>
    static void Run(const Pixels& pixels, uint8_t* d, const uint8_t* s, const uint8_t* k) {
        pixels.GroupPortable(d, s, k);
    }
};

#if defined(__SSE2__)
struct Sse2Groups {
    static constexpr bool kFourSinglesAtOnce = true;
    template <class Pixels>
    static void RunFourSingles(const Pixels& pixels, uint8_t* d, const uint8_t* s, const uint8_t* k) {
        pixels.FourSinglesSse2(d, s, k);
    }
    template <class Pixels>
    static void Run(const Pixels& pixels, uint8_t* d, const uint8_t* s, const uint8_t* k) {
        pixels.GroupSse2(d, s, k);
    }
};
#endif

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
    for (int32_t row = 0;;) {
        pixels.template Row<Groups>(d, s, k, width);
        if (++row == height) break;
        d += dPitch;
        s += sPitch;
        if constexpr (Pixels::kAlphaClip) k += kPitch;
    }
}
