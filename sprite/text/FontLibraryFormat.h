// The font library file's layout: what its reader and its writer both follow (docs/formats.md).
#pragma once

#include <cstdint>

namespace fnl {

inline constexpr uint8_t kMagic[4] = {'F', 'N', 'A', 0};
inline constexpr uint32_t kVersion = 0;
inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kMinimumIndexSize = 4;
inline constexpr uint32_t kSizeRecordHeaderSize = 12; // height, descent, glyph count
inline constexpr uint32_t kGlyphEntrySize = 10;       // uint16 width, int32 offset, int32 packed size
inline constexpr int32_t kFullTableGlyphCount = 158 + 47 * 188;

// The position of a character's glyph in a size record, or -1 for a code without one. A
// code below 256 is a one-byte character; above, the high byte is the lead byte.
constexpr int32_t GlyphPosition(int32_t code) {
    if (code < 0 || code > 0xFFFF) return -1;
    if (code < 0x100) {
        if (code >= 0x20 && code <= 0x7E) return code - 0x20;
        if (code >= 0xA1 && code <= 0xDF) return code - 0x42;
        return -1;
    }
    const int32_t lead = code >> 8;
    const int32_t trail = code & 0xFF;
    int32_t column;
    if (trail >= 0x40 && trail <= 0x7E)
        column = trail - 0x40;
    else if (trail >= 0x80 && trail <= 0xFC)
        column = trail - 0x41;
    else
        return -1;
    if (lead >= 0x81 && lead <= 0x9F) return 158 + (lead - 0x81) * 188 + column;
    if (lead >= 0xE0 && lead <= 0xEF) return 158 + (lead - 0xC1) * 188 + column;
    return -1;
}

// Bytes of one expanded glyph row: a bit per pixel, rounded up to four bytes.
constexpr int64_t GlyphRowBytes(int64_t width) { return ((width + 7) / 8 + 3) / 4 * 4; }

} // namespace fnl
