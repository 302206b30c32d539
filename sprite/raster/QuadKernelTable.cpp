// The 128 instantiations of the quad kernel, in key order.
#include "QuadKernel.h"
#include "QuadKernels.h"

#include <array>
#include <utility>

namespace {

template <QuadKey... Keys>
constexpr std::array<QuadKernel, sizeof...(Keys)> MakeTable(std::integer_sequence<QuadKey, Keys...>) {
    return {&RasterizeSpriteQuadMember<Keys>...};
}

constexpr std::array<QuadKernel, kQuadKeyCount> kMembers =
    MakeTable(std::make_integer_sequence<QuadKey, kQuadKeyCount>());

template <QuadKey... Keys>
constexpr auto MakeNames(std::integer_sequence<QuadKey, Keys...>) {
    std::array<std::array<char, 25>, sizeof...(Keys)> names{};
    for (QuadKey key = 0; key < sizeof...(Keys); ++key) {
        const char prefix[] = "RasterizeSpriteQuad_K";
        for (size_t i = 0; i + 1 < sizeof(prefix); ++i) names[key][i] = prefix[i];
        names[key][21] = static_cast<char>('0' + key / 100);
        names[key][22] = static_cast<char>('0' + key / 10 % 10);
        names[key][23] = static_cast<char>('0' + key % 10);
    }
    return names;
}

constexpr auto kNames = MakeNames(std::make_integer_sequence<QuadKey, kQuadKeyCount>());

} // namespace

QuadKernel RasterizeSpriteQuad(QuadKey key) { return kMembers[key % kQuadKeyCount]; }

const char* QuadKernelName(QuadKey key) { return kNames[key % kQuadKeyCount].data(); }
