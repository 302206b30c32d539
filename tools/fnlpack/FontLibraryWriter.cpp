// The font library writer and the reader of its text form.
#include "FontLibraryWriter.h"

#include "FontLibraryFormat.h"

#include <algorithm>
#include <sstream>
#include <zlib.h>

namespace fnlpack {
namespace {

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// The expanded rows: bottom row first, bit 7 the leftmost pixel.
std::vector<uint8_t> GlyphBits(const std::vector<std::string>& rows, size_t width) {
    const auto rowBytes = static_cast<size_t>(fnl::GlyphRowBytes(static_cast<int64_t>(width)));
    std::vector<uint8_t> bits(rowBytes * rows.size(), 0);
    for (size_t stored = 0; stored < rows.size(); ++stored) {
        const std::string& row = rows[rows.size() - 1 - stored];
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '#') bits[stored * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return bits;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    return packed;
}

struct Packed {
    std::vector<uint8_t> bytes;
    uint16_t width = 0;
};

bool PackGlyph(const FontSize& size, int32_t code, const Glyph& glyph, Packed& packed, std::string& error) {
    const std::string name = "glyph " + std::to_string(code) + ": ";
    if (fnl::GlyphPosition(code) < 0) return error = name + "the code has no position", false;
    if (glyph.rows.size() != static_cast<size_t>(size.height) && !glyph.packed)
        return error = name + "it needs as many rows as the size's height", false;
    const size_t width = glyph.rows.empty() ? 0 : glyph.rows[0].size();
    for (const std::string& row : glyph.rows)
        if (row.size() != width || row.find_first_not_of("#.") != std::string::npos)
            return error = name + "rows must be of one width and only '#' and '.'", false;
    if (width > 0xFFFF) return error = name + "wider than 65535 pixels", false;
    packed.width = glyph.entryWidth.value_or(static_cast<uint16_t>(width));
    packed.bytes = glyph.packed ? *glyph.packed : Compress(GlyphBits(glyph.rows, width));
    return true;
}

} // namespace

bool BuildFontFile(const FontFile& font, std::vector<uint8_t>& bytes, std::string& error) {
    // Glyph bytes go after the index, so the index is laid out first with placeholders.
    std::vector<uint8_t> index;
    struct Fixup {
        size_t at;
        const Glyph* glyph;
        Packed packed;
    };
    std::vector<Fixup> fixups;
    Put32(index, static_cast<uint32_t>(font.typeCount.value_or(static_cast<int32_t>(font.types.size()))));
    for (const FontType& type : font.types) {
        Put32(index, static_cast<uint32_t>(type.sizeCount.value_or(static_cast<int32_t>(type.sizes.size()))));
        for (const FontSize& size : type.sizes) {
            int32_t count = 0;
            for (const auto& [code, glyph] : size.glyphs)
                count = std::max(count, fnl::GlyphPosition(code) + 1);
            Put32(index, static_cast<uint32_t>(size.height));
            Put32(index, static_cast<uint32_t>(size.descent));
            Put32(index, static_cast<uint32_t>(size.glyphCount.value_or(count)));
            const size_t first = index.size();
            index.resize(first + static_cast<size_t>(count) * fnl::kGlyphEntrySize, 0);
            for (const auto& [code, glyph] : size.glyphs) {
                Fixup fixup{first + static_cast<size_t>(fnl::GlyphPosition(code)) * fnl::kGlyphEntrySize, &glyph, {}};
                if (!PackGlyph(size, code, glyph, fixup.packed, error)) return false;
                fixups.push_back(std::move(fixup));
            }
        }
    }

    bytes.clear();
    bytes.insert(bytes.end(), font.magic.begin(), font.magic.end());
    bytes.resize(4, 0);
    Put32(bytes, font.version);
    Put32(bytes, font.unused);
    Put32(bytes, font.indexSize.value_or(static_cast<uint32_t>(index.size())));
    const size_t indexAt = bytes.size();
    bytes.insert(bytes.end(), index.begin(), index.end());
    for (Fixup& fixup : fixups) {
        const auto offset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), fixup.packed.bytes.begin(), fixup.packed.bytes.end());
        std::vector<uint8_t> entry;
        Put16(entry, fixup.packed.width);
        Put32(entry, static_cast<uint32_t>(fixup.glyph->offset.value_or(static_cast<int32_t>(offset))));
        Put32(entry, static_cast<uint32_t>(
                         fixup.glyph->packedSize.value_or(static_cast<int32_t>(fixup.packed.bytes.size()))));
        std::copy(entry.begin(), entry.end(), bytes.begin() + static_cast<std::ptrdiff_t>(indexAt + fixup.at));
    }
    return true;
}

bool ParseFontText(const std::string& text, FontFile& font, std::string& error) {
    font = FontFile{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    Glyph* glyph = nullptr; // the glyph whose rows are being read
    auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        FontSize* size = font.types.empty() || font.types.back().sizes.empty() ? nullptr
                                                                               : &font.types.back().sizes.back();
        if (glyph && size && glyph->rows.size() < static_cast<size_t>(size->height)) {
            if (line.find_first_not_of("#.") != std::string::npos) return fail("a row holds only '#' and '.'");
            glyph->rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "type") {
            font.types.emplace_back();
            glyph = nullptr;
        } else if (word == "size") {
            if (font.types.empty()) return fail("\"size\" before any \"type\"");
            FontSize added;
            if (!(words >> added.height >> added.descent) || added.height <= 0)
                return fail("\"size\" takes a height above 0 and a descent");
            font.types.back().sizes.push_back(std::move(added));
            glyph = nullptr;
        } else if (word == "glyph") {
            if (!size) return fail("\"glyph\" before any \"size\"");
            int32_t code = -1;
            if (!(words >> std::hex >> code) || fnl::GlyphPosition(code) < 0)
                return fail("\"glyph\" takes a code page 932 code in hexadecimal that has a glyph");
            if (size->glyphs.count(code)) return fail("the glyph is given twice");
            glyph = &size->glyphs[code];
        } else {
            return fail("expected \"type\", \"size\", \"glyph\" or a glyph row");
        }
    }
    const FontSize* size = font.types.empty() || font.types.back().sizes.empty() ? nullptr
                                                                                 : &font.types.back().sizes.back();
    if (glyph && size && glyph->rows.size() < static_cast<size_t>(size->height))
        return fail("the last glyph has too few rows");
    return true;
}

} // namespace fnlpack
