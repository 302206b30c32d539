// The cross-fade's mix in 32-byte registers. This file alone is compiled for AVX2; the
// caller runs it only where the processor has it.
#pragma GCC target("avx2")

#include "CrossFadeLanes.h"

#include <immintrin.h>

namespace {

// b + (((s - b) × k) >> 8) is ((256 - k) × b + k × s) >> 8, floored alike, as 256 × b
// divides by 256 exactly. The bytes are moved into signed range (less 128) and paired old
// with new, so that one multiply-add of each pair with (256 - k, k) gives the sum less
// 128 × 256, which fits 16 signed bits; the shift and the move back give the byte. Both
// weights must be single bytes: k from 1 to 255, the caller copies for 0 and 256.
struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int32_t kBytes = 32;

    static Vector Weight(int k) { return _mm256_set1_epi16(static_cast<int16_t>((k << 8) | (256 - k))); }
    static Vector Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static void Store(uint8_t* at, Vector bytes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
    }
    static Vector MixPairs(Vector pairs, Vector weight) {
        return _mm256_srai_epi16(_mm256_maddubs_epi16(weight, pairs), 8);
    }
    // Unpacking and packing work within each 16-byte half, so the bytes keep their places.
    static Vector Mix(Vector old, Vector now, Vector weight) {
        const Vector bias = _mm256_set1_epi8(static_cast<char>(0x80));
        old = _mm256_xor_si256(old, bias);
        now = _mm256_xor_si256(now, bias);
        return _mm256_xor_si256(_mm256_packs_epi16(MixPairs(_mm256_unpacklo_epi8(old, now), weight),
                                                   MixPairs(_mm256_unpackhi_epi8(old, now), weight)),
                                bias);
    }
};

} // namespace

int32_t MixLanesAvx2(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k) {
    return MixLanes<Avx2Lanes>(before, after, out, count, k);
}
