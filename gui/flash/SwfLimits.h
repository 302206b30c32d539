// The largest expanded data a movie may ask for: sizes come from the file, so each is
// checked in 64 bits against these before anything is allocated.
#pragma once

#include <cstdint>

// The most a member or a bitmap may expand to (the surface factory's own pixel limit).
inline constexpr uint64_t kMaxExpandedBytes = uint64_t(256) << 20;
// A zlib stream never expands its bytes by more than this factor.
inline constexpr uint64_t kMaxInflateRatio = 1032;

// True when `compressedSize` bytes can expand to `expandedSize` within the limit.
inline bool ExpandedSizeFits(uint64_t expandedSize, uint64_t compressedSize) {
    return expandedSize <= kMaxExpandedBytes && expandedSize <= compressedSize * kMaxInflateRatio;
}
