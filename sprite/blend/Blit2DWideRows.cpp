// Blit2DWideRows: the processor check and the AVX2 rows (only their own function is built for
// AVX2, so that nothing else in the library needs it).
#include "Blit2DWideRows.h"

#include <immintrin.h>

bool Blit2DHasAvx2() {
    static const bool hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return hasAvx2;
}

// The steps of ColorTransformStep's SSE2 form on both 16-byte halves at once.
[[gnu::target("avx2")]] int32_t TransformPixelsAvx2(uint8_t* d, const uint8_t* s, int32_t count,
                                                    __m128i mulHigh, __m128i addBytes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mul = _mm256_broadcastsi128_si256(mulHigh);
    const __m256i add = _mm256_broadcastsi128_si256(addBytes);
    int32_t done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * done));
        const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(pixels, zero), mul);
        const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(pixels, zero), mul);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * done),
                            _mm256_adds_epu8(_mm256_packus_epi16(low, high), add));
    }
    return done;
}
