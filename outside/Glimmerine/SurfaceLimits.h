// The largest surface any outside library makes, and the one size check they all use.
#pragma once

#include <cstdint>

namespace glimmerine {

// Rows are padded to a multiple of 16 bytes so that every row starts 16-byte aligned.
inline constexpr int64_t kRowAlignment = 16;
// The pixels start on a cache line: where the pitch is a multiple of 64 too, the wide loads
// of the kernels never straddle two lines.
inline constexpr int64_t kBaseAlignment = 64;
// At most 16384 pixels a side and 256 MiB of pixels (4096 x 16384, or 8192 x 8192).
inline constexpr int64_t kMaxSide = 16384;
inline constexpr int64_t kMaxBytes = int64_t{256} << 20;

// Bytes per row of a 32-bit surface of `width` pixels.
constexpr int64_t PitchFor(int64_t width) {
    return (width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

// Both sides positive and within the maximum, computed in 64 bits so that no product
// of two int32 can wrap.
constexpr bool IsAllowedSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           PitchFor(width) * height <= kMaxBytes;
}

} // namespace glimmerine
