// The 128 instantiations of the quad kernel, in key order.
#include "QuadKernel.h"
#include "QuadKernels.h"

#include <array>
#include <utility>

namespace {

template <bool Fast, QuadKey... Keys>
constexpr std::array<QuadKernel, sizeof...(Keys)> MakeTable(std::integer_sequence<QuadKey, Keys...>) {
    return {&RasterizeSpriteQuadMember<Keys, Fast>...};
}

constexpr std::array<QuadKernel, kQuadKeyCount> kMembers =
    MakeTable<true>(std::make_integer_sequence<QuadKey, kQuadKeyCount>());
constexpr std::array<QuadKernel, kQuadKeyCount> kRowByRowMembers =
    MakeTable<false>(std::make_integer_sequence<QuadKey, kQuadKeyCount>());

// "RasterizeSpriteQuad_K" and the key in three digits.
constexpr auto MakeNames() {
    std::array<std::array<char, 25>, kQuadKeyCount> names{};
    constexpr char kPrefix[] = "RasterizeSpriteQuad_K";
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i)
            names[key][i] = kPrefix[i];
        names[key][21] = static_cast<char>('0' + key / 100);
        names[key][22] = static_cast<char>('0' + key / 10 % 10);
        names[key][23] = static_cast<char>('0' + key % 10);
    }
    return names;
}

constexpr auto kNames = MakeNames();

} // namespace

QuadKernel RasterizeSpriteQuad(QuadKey key) {
    return kMembers[key % kQuadKeyCount];
}

QuadKernel RasterizeSpriteQuadRowByRow(QuadKey key) {
    return kRowByRowMembers[key % kQuadKeyCount];
}

const char* QuadKernelName(QuadKey key) {
    return kNames[key % kQuadKeyCount].data();
}
