// The UseSse quad kernel members compiled for AVX2, their row walks eight rows at a time in AVX
// registers. This file alone compiles the kernel code for AVX2, from the kernel headers on;
// only processors with AVX2 run its members.
#include "QuadKernelTable.h"

// Every standard header the kernel headers use comes before the AVX2 code, so that what the
// library's templates make here stays code for every processor.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include <immintrin.h>

#pragma GCC target("avx2")

#include "QuadKernel.h"

namespace {

// Eight rows, one per lane of an AVX register; each operation is its SSE form on both halves.
struct EightRowLanes {
    using Float = __m256;
    static constexpr int kRows = 8;

    QUAD_PIXEL static Float Load(const float* at) { return _mm256_loadu_ps(at); }
    QUAD_PIXEL static Float Splat(float value) { return _mm256_set1_ps(value); }
    QUAD_PIXEL static Float Add(Float a, Float b) { return _mm256_add_ps(a, b); }
    QUAD_PIXEL static Float Multiply(Float a, Float b) { return _mm256_mul_ps(a, b); }
    QUAD_PIXEL static Float And(Float a, Float b) { return _mm256_and_ps(a, b); }
    QUAD_PIXEL static Float AtLeastZero(Float a) { return _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_GE_OQ); }
    QUAD_PIXEL static int Mask(Float a) { return _mm256_movemask_ps(a); }
    QUAD_PIXEL static Float Reciprocal(Float a) { return _mm256_rcp_ps(a); }
    template <int Group> QUAD_PIXEL static __m128 Four(Float a) {
        if constexpr (Group == 0)
            return _mm256_castps256_ps128(a);
        else
            return _mm256_extractf128_ps(a, 1);
    }
};

template <QuadKey Key> constexpr QuadKernel Member() {
    if constexpr ((Key & UseSse) != 0)
        return &RasterizeSpriteQuadMember<Key, true, EightRowLanes>;
    else
        return nullptr;
}

template <QuadKey... Keys> constexpr QuadKernelTable MakeTable(std::integer_sequence<QuadKey, Keys...>) {
    return {Member<Keys>()...};
}

} // namespace

constinit const QuadKernelTable kQuadAvx2Members =
    MakeTable(std::make_integer_sequence<QuadKey, kQuadKeyCount>());
