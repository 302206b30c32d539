// The cross-fade's mix in 32-byte registers. This file alone is compiled for AVX2; the
// caller runs it only where the processor has it.
#pragma GCC target("avx2")

#include "CrossFadeLanes.h"

#include <immintrin.h>

namespace {

struct Avx2Lanes {
    using Vector = __m256i;
    static constexpr int32_t kBytes = 32;

    static Vector Weight(int k) { return _mm256_set1_epi16(static_cast<int16_t>(2 * k)); }
    static Vector Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static void Store(uint8_t* at, Vector bytes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
    }
    static Vector MixWide(Vector old, Vector now, Vector weight) {
        return _mm256_add_epi16(old,
                                _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(now, old), 7), weight));
    }
    // Unpacking and packing work within each 16-byte half, so the bytes keep their places.
    static Vector Mix(Vector old, Vector now, Vector weight) {
        const Vector zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(
            MixWide(_mm256_unpacklo_epi8(old, zero), _mm256_unpacklo_epi8(now, zero), weight),
            MixWide(_mm256_unpackhi_epi8(old, zero), _mm256_unpackhi_epi8(now, zero), weight));
    }
};

} // namespace

int32_t MixLanesAvx2(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k) {
    return MixLanes<Avx2Lanes>(before, after, out, count, k);
}
