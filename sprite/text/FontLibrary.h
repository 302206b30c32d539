// FontLibrary: the reader of the font library file, pre-drawn 1-bit glyphs by type and height.
#pragma once

#include "FileHandle.h"
#include "ICompression.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct GlyphEntry {
    uint16_t width = 0; // pixels
    int32_t offset = 0; // from the start of the file
    int32_t packedSize = 0;
};

struct FontSizeRecord {
    int32_t height = 0;  // glyph rows: the pixel height the glyphs are drawn at
    int32_t descent = 0; // pixels at that height
    std::vector<GlyphEntry> glyphs; // by position (fnl::GlyphPosition), only those read
};

// The glyph entry of a character code in a size record, or null when the code has no
// position or its position was never read.
const GlyphEntry* GlyphIndex(int32_t code, const FontSizeRecord& record);

// Opened once and kept open; the glyphs are read from the file one at a time. After an
// Open that fails part way, what was read of the index stays and serves its glyphs.
class FontLibrary {
  public:
    FontLibrary() = default;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // Closes what is open, opens the file, takes a decompressor from the loaded
    // compression library and reads the header and the index; false at the first fault.
    bool Open(std::string_view path);
    bool IsOpen() const { return file_.IsOpen(); }

    // The glyph of `code` in the first size record of `type` whose height is `height`:
    // its width, the record's descent and its rows expanded (bottom row first, each
    // fnl::GlyphRowBytes(width) bytes, bit 7 the leftmost pixel). False when the entry is
    // missing or empty, its bytes lie outside the file or do not expand within the rows
    // (rows the stream leaves out stay 0).
    bool GetGlyph(int32_t type, int64_t height, int32_t code, int32_t& width, int32_t& descent,
                  std::vector<uint8_t>& rows);
    bool GetGlyphWidth(int32_t type, int64_t height, int32_t code, int32_t& width) const;
    bool GetDescent(int32_t type, int64_t height, int32_t& descent) const;

  private:
    bool ReadIndex(const std::vector<uint8_t>& index);
    const FontSizeRecord* FindSize(int32_t type, int64_t height) const;

    CFileHandle file_;
    IDecompressor* decompressor_ = nullptr;
    std::vector<std::vector<FontSizeRecord>> types_;
};
