// Building font library files (docs/formats.md) from glyphs in memory or from a text of '#' and '.'.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fnlpack {

// One character's picture: `rows` top row first, '#' ink and '.' none, all `width` wide.
// The optional fields replace what the writer would store, so that a test can make any
// entry wrong on purpose.
struct Glyph {
    std::vector<std::string> rows;
    std::optional<uint16_t> entryWidth;    // else the rows' width
    std::optional<int32_t> offset;         // else where the packed bytes are written
    std::optional<int32_t> packedSize;     // else the packed bytes' length
    std::optional<std::vector<uint8_t>> packed; // stored in place of the compressed rows
};

struct FontSize {
    int32_t height = 0; // the glyphs' rows
    int32_t descent = 0;
    std::map<int32_t, Glyph> glyphs; // by code page 932 code: one byte, or lead x 256 + trail
    std::optional<int32_t> glyphCount; // else up to the last glyph's position
};

struct FontType {
    std::vector<FontSize> sizes;
    std::optional<int32_t> sizeCount;
};

struct FontFile {
    std::vector<FontType> types;
    std::optional<int32_t> typeCount;
    std::string magic = std::string("FNA\0", 4); // its first four bytes
    uint32_t version = 0;
    uint32_t unused = 0;
    std::optional<uint32_t> indexSize; // else the index's real size
};

// The file's bytes: header, index, then each glyph's rows (bottom row first, one bit per
// pixel, rows padded to four bytes) as one zlib stream. False with a reason for a code
// without a position, rows of unequal width, a width beyond 65535 or a row count other
// than the size's height.
bool BuildFontFile(const FontFile& font, std::vector<uint8_t>& bytes, std::string& error);

// Reads the text form: "type" starts a font type; "size HEIGHT DESCENT" a size of it;
// "glyph CODE" (hexadecimal) a glyph, followed by HEIGHT rows of '#' and '.'. Blank lines
// are skipped. False with the line's number and a reason otherwise.
bool ParseFontText(const std::string& text, FontFile& font, std::string& error);

} // namespace fnlpack
