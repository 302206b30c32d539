// The UseSse quad kernel members compiled for AVX2. This file alone compiles the kernel code
// for AVX2, from the kernel headers on; only processors with AVX2 run its members.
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

template <QuadKey Key> constexpr QuadKernel Member() {
    if constexpr ((Key & UseSse) != 0)
        return &RasterizeSpriteQuadMember<Key, true>;
    else
        return nullptr;
}

template <QuadKey... Keys> constexpr QuadKernelTable MakeTable(std::integer_sequence<QuadKey, Keys...>) {
    return {Member<Keys>()...};
}

} // namespace

constinit const QuadKernelTable kQuadAvx2Members =
    MakeTable(std::make_integer_sequence<QuadKey, kQuadKeyCount>());
