// The 128 instantiations of the quad kernel, in key order, and the choice of the AVX2 members
// where the processor has AVX2.
#include "QuadKernelTable.h"

#include "QuadKernel.h"

#include <array>
#include <utility>

namespace {

// Expands the keys 0..127 into kernel addresses at compile time, so a member's position in either
// table is its key, and spells the names in the same order. Each lookup wraps its key into that
// range before indexing.
template <bool Fast, QuadKey... Keys>
constexpr QuadKernelTable MakeTable(std::integer_sequence<QuadKey, Keys...>) {
    return {&RasterizeSpriteQuadMember<Keys, Fast>...};
}

constexpr QuadKernelTable kMembers = MakeTable<true>(std::make_integer_sequence<QuadKey, kQuadKeyCount>());
constexpr QuadKernelTable kRowByRowMembers =
    MakeTable<false>(std::make_integer_sequence<QuadKey, kQuadKeyCount>());

// "RasterizeSpriteQuad_K" and the key in three digits.
constexpr auto MakeNames() {
    // 21 prefix characters, three digits and one char left zero by the braces, which ends the
    // string.
    std::array<std::array<char, 25>, kQuadKeyCount> names{};
    constexpr char kPrefix[] = "RasterizeSpriteQuad_K";
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i)
            names[key][i] = kPrefix[i];
        // Key 37 gives 37 / 100 = 0, 3 and 7.
        names[key][21] = static_cast<char>('0' + key / 100);
        names[key][22] = static_cast<char>('0' + key / 10 % 10);
        names[key][23] = static_cast<char>('0' + key % 10);
    }
    return names;
}

constexpr auto kNames = MakeNames();

} // namespace

QuadKernel RasterizeSpriteQuad(QuadKey key) {
    key %= kQuadKeyCount;
    // The UseSse test must guard the AVX2 table, which holds null at the other keys.
    return key & UseSse && QuadAvx2Available() ? kQuadAvx2Members[key] : kMembers[key];
}

QuadKernel RasterizeSpriteQuadWithoutAvx2(QuadKey key) {
    return kMembers[key % kQuadKeyCount];
}

QuadKernel RasterizeSpriteQuadRowByRow(QuadKey key) {
    return kRowByRowMembers[key % kQuadKeyCount];
}

const char* QuadKernelName(QuadKey key) {
    // Points into static storage, so callers never free it.
    return kNames[key % kQuadKeyCount].data();
}
