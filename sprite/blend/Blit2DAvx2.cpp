// Blit2DAvx2: the table of the members whose groups and single pixels go eight at a time in
// AVX2 registers. This file alone compiles the kernel code for AVX2, from the kernel headers
// on; only processors with AVX2 run its members.
#include "BlitSprite2D.h"

// Every standard header the kernel headers use comes before the AVX2 code, so that what the
// library's templates make here stays code for every processor.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>

#pragma GCC target("avx2")

#include "Blit2DTable.h"

namespace {

struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int32_t kPixels = 8;

    static Vector Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static Vector LoadAligned(const uint8_t* at) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
    }
    static void Store(uint8_t* at, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }
    static void StoreAligned(uint8_t* at, Vector v) { _mm256_store_si256(reinterpret_cast<__m256i*>(at), v); }
    static Vector Halves(__m128i v) { return _mm256_broadcastsi128_si256(v); }
    static Vector Zero() { return _mm256_setzero_si256(); }
    static Vector Words(int16_t w) { return _mm256_set1_epi16(w); }
    static Vector Pixels(uint32_t p) { return _mm256_set1_epi32(static_cast<int>(p)); }

    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector Xor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
    static Vector Add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    static Vector Sub16(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
    static Vector SubSaturated16(Vector a, Vector b) { return _mm256_subs_epi16(a, b); }
    static Vector AddSaturatedBytes(Vector a, Vector b) { return _mm256_adds_epu8(a, b); }
    static Vector MulLow16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    static Vector MulHigh16(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
    template <int Bits> static Vector ShiftRight16(Vector a) { return _mm256_srli_epi16(a, Bits); }
    template <int Bits> static Vector ShiftLeft16(Vector a) { return _mm256_slli_epi16(a, Bits); }
    static Vector HighWords(Vector a) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xF5), 0xF5);
    }
    static Vector UnpackLowBytes(Vector a, Vector b) { return _mm256_unpacklo_epi8(a, b); }
    static Vector UnpackHighBytes(Vector a, Vector b) { return _mm256_unpackhi_epi8(a, b); }
    static Vector PackBytes(Vector a, Vector b) { return _mm256_packus_epi16(a, b); }
};

} // namespace

constinit const BlitSprite2DTable kBlitSprite2DAvx2 = MakeBlitSprite2DTable<LaneGroups<Avx2Lanes>>();
#else
#include "Blit2DTable.h"

constinit const BlitSprite2DTable kBlitSprite2DAvx2 = MakeBlitSprite2DTable<PortableGroups>();
#endif
