// The bound on every buffer the text renderers allocate, and the size arithmetic kept in 64 bits.
#pragma once

#include <cstdint>

// Canvases, the disc stamp and glyph rows each stay within this many bytes: a bigger
// request fails the render instead of allocating gigabytes.
inline constexpr int64_t kMaxTextBufferBytes = int64_t{64} << 20;

// Whether `rows` rows of `rowBytes` bytes are a buffer the renderers may allocate. Both
// are checked alone first, so that no product can overflow.
constexpr bool FitsTextBuffer(int64_t rowBytes, int64_t rows) {
    return rowBytes > 0 && rows > 0 && rowBytes <= kMaxTextBufferBytes && rows <= kMaxTextBufferBytes &&
           rowBytes * rows <= kMaxTextBufferBytes;
}

// `value` rounded up to a multiple of `multiple` (a power of two); value >= 0.
constexpr int64_t RoundUpTo(int64_t value, int64_t multiple) { return (value + multiple - 1) & ~(multiple - 1); }
