// The font library reader: glyph positions, glyphs served from a written file, and damaged
// files that open in part or not at all without reading outside what they hold.
#include "FontLibrary.h"
#include "FontLibraryFormat.h"
#include "TextTestSupport.h"

#include "FileContents.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace {

// Packs the given number of equal bytes. compressBound sizes the buffer for the worst case and
// compress2 writes the real length back into size, so the final resize drops the unused tail that
// would otherwise count as stream bytes.
std::vector<uint8_t> ZlibStream(size_t bytes) {
    std::vector<uint8_t> plain(bytes, 0x5A);
    uLongf size = compressBound(uLong(bytes));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, plain.data(), uLong(bytes), 9);
    packed.resize(size);
    return packed;
}

TEST(TextGlyphIndex, PositionsFollowTheCodeTable) {
    // One-byte codes fill positions 0 to 157, then each lead byte has 188 trail bytes. For 0x889F
    // the lead is 7 after 0x81, giving 158 + 7 * 188 = 1474; the trail is 95 after 0x40, less one
    // for the skipped 0x7F, giving 1568. Leads 0xA0 to 0xDF have no place, so 0xE0 comes straight
    // after 0x9F at 158 + 31 * 188 = 5986.
    const struct {
        int32_t code, position;
    } cases[] = {
        {0x20, 0},    {0x41, 33},    {0x7E, 94},   {0xA1, 95},     {0xB1, 111},  {0xDF, 157},
        {0x8140, 158}, {0x817E, 220}, {0x8180, 221}, {0x81FC, 345}, {0x889F, 1568}, {0x9FFC, 158 + 31 * 188 - 1},
        {0xE040, 5986}, {0xEFFC, fnl::kFullTableGlyphCount - 1},
        // No glyph: a trail byte 0x7F or outside 0x40..0xFC, a lead byte 0xF0 or none, one byte 0x80.
        {0x817F, -1}, {0x813F, -1}, {0x81FD, -1}, {0xF040, -1}, {0xA040, -1}, {0x80, -1}, {0x1F, -1},
        {0x7F, -1},   {0xE0, -1},    {-1, -1},     {0x10000, -1},
    };
    // With an entry for every position, a null result can only come from the code itself, and the
    // pointer difference gives back the position.
    FontSizeRecord full;
    full.glyphs.resize(size_t(fnl::kFullTableGlyphCount));
    for (const auto& c : cases) {
        EXPECT_EQ(fnl::GlyphPosition(c.code), c.position) << std::hex << c.code;
        const GlyphEntry* entry = GlyphIndex(c.code, full);
        EXPECT_EQ(entry ? int32_t(entry - full.glyphs.data()) : -1, c.position) << std::hex << c.code;
    }
    FontSizeRecord shortRecord;
    // Entries 0 to 33, so 'A' at position 33 is the last one held and 'B' at 34 is the first one
    // past it.
    shortRecord.glyphs.resize(34);
    EXPECT_NE(GlyphIndex(0x41, shortRecord), nullptr);
    EXPECT_EQ(GlyphIndex(0x42, shortRecord), nullptr); // past the record's count
}

// Each test writes a font into its own folder and opens it with library_. Tests damage a fresh
// sample through the override fields of FontFile and then ask which glyphs still come out.
class TextFontLibrary : public ::testing::Test {
  protected:
    // Two types; type 1 holds sizes 8 and 16 rows with 'A', a katakana and two kanji.
    static fnlpack::FontFile SampleFont() {
        fnlpack::FontFile font;
        font.types.resize(2);
        font.types[0].sizes.push_back({8, 1, {{0x41, PatternGlyph(5, 8, 0)}}, {}});
        fnlpack::FontSize small{8, 2, {}, {}};
        small.glyphs[0x41] = PatternGlyph(6, 8, 1);
        fnlpack::FontSize large{16, 3, {}, {}};
        large.glyphs[0x41] = PatternGlyph(9, 16, 2);
        large.glyphs[0xB1] = PatternGlyph(33, 16, 3);
        large.glyphs[0x889F] = PatternGlyph(16, 16, 4);
        large.glyphs[0xE040] = PatternGlyph(15, 16, 5);
        font.types[1].sizes = {small, large};
        return font;
    }
    // The expanded rows the reader must give for a glyph: bottom row first.
    static std::vector<uint8_t> ExpectedRows(const fnlpack::Glyph& glyph) {
        // Takes the width from the first row, so a glyph needs at least one row and all rows of
        // equal length.
        const size_t width = glyph.rows[0].size();
        const size_t rowBytes = size_t(fnl::GlyphRowBytes(int64_t(width)));
        std::vector<uint8_t> rows(rowBytes * glyph.rows.size());
        // The drawing is top row first, so row y of the result reads the drawing from its end. The
        // leftmost column is the highest bit: column 10 sets 0x20 in byte 1 of its row. Bytes past
        // the width stay 0 and are compared too.
        for (size_t y = 0; y < glyph.rows.size(); ++y)
            for (size_t x = 0; x < width; ++x)
                if (glyph.rows[glyph.rows.size() - 1 - y][x] == '#') rows[y * rowBytes + x / 8] |= 0x80 >> (x % 8);
        return rows;
    }

    // Tells only whether the glyph is served; the width, descent and rows are dropped.
    bool Glyph(int32_t type, int32_t height, int32_t code) {
        int32_t width = -1, descent = -1;
        std::vector<uint8_t> rows;
        return library_.GetGlyph(type, height, code, width, descent, rows);
    }

    // Declared before library_, so it is set up before the reader and torn down after it.
    TextLibraries libraries_;
    TemporaryFolder folder_{"orbisk-fnl"};
    FontLibrary library_;
};

TEST_F(TextFontLibrary, ServesEveryGlyphOfAWrittenFile) {
    const fnlpack::FontFile font = SampleFont();
    ASSERT_TRUE(library_.Open(WriteFontFile(folder_, "Font.fnl", font)));
    for (size_t type = 0; type < font.types.size(); ++type)
        for (const fnlpack::FontSize& size : font.types[type].sizes)
            for (const auto& [code, glyph] : size.glyphs) {
                int32_t width = -1, descent = -1;
                std::vector<uint8_t> rows;
                ASSERT_TRUE(library_.GetGlyph(int32_t(type), size.height, code, width, descent, rows)) << code;
                EXPECT_EQ(width, int32_t(glyph.rows[0].size()));
                EXPECT_EQ(descent, size.descent);
                EXPECT_EQ(rows, ExpectedRows(glyph)) << std::hex << code;
                // The width-only lookup must agree with the full one, since callers may measure
                // without unpacking.
                int32_t onlyWidth = -1;
                ASSERT_TRUE(library_.GetGlyphWidth(int32_t(type), size.height, code, onlyWidth));
                EXPECT_EQ(onlyWidth, width);
            }
    int32_t descent = -1;
    ASSERT_TRUE(library_.GetDescent(1, 16, descent));
    EXPECT_EQ(descent, 3);
    // Positions between given glyphs are empty entries; unknown types and heights fail.
    EXPECT_FALSE(Glyph(1, 16, 0x42));
    // Position 158 lies between 0xB1 at 111 and 0x889F at 1568, so the record reaches it but holds
    // no glyph there.
    EXPECT_FALSE(Glyph(1, 16, 0x8140));
    EXPECT_FALSE(Glyph(2, 16, 0x41));
    EXPECT_FALSE(Glyph(-1, 16, 0x41));
    // Heights match exactly; 12 is not served from the 8 or 16 row record.
    EXPECT_FALSE(Glyph(1, 12, 0x41));
    EXPECT_FALSE(library_.GetDescent(1, 12, descent));
}

TEST_F(TextFontLibrary, DamagedHeadersDoNotOpen) {
    const std::vector<std::pair<std::string, std::function<void(fnlpack::FontFile&)>>> cases = {
        {"version 1", [](fnlpack::FontFile& f) { f.version = 1; }},
        {"magic", [](fnlpack::FontFile& f) { f.magic = "FNB"; }},
        {"index size 3", [](fnlpack::FontFile& f) { f.indexSize = 3; }},
        {"index size past the file", [](fnlpack::FontFile& f) { f.indexSize = 0x7FFFFFF0; }},
        {"index size 4 GiB", [](fnlpack::FontFile& f) { f.indexSize = 0xFFFFFFFF; }},
        {"negative type count", [](fnlpack::FontFile& f) { f.typeCount = -1; }},
    };
    for (const auto& [name, damage] : cases) {
        // A new sample for each case, so that one damage does not carry over into the next.
        fnlpack::FontFile font = SampleFont();
        damage(font);
        EXPECT_FALSE(library_.Open(WriteFontFile(folder_, "Font.fnl", font))) << name;
        EXPECT_TRUE(library_.IsOpen()) << name; // the file stays open, its glyphs missing
        EXPECT_FALSE(Glyph(1, 16, 0x41)) << name;
    }
    // The length is given because the literal holds zero bytes, at which a plain string would end
    // after "FNA".
    WriteFileBytes(folder_.Path("short.fnl"), std::string("FNA\0\0\0", 6));
    EXPECT_FALSE(library_.Open(platform::ToSystemPath(folder_.Path("short.fnl"))));
    EXPECT_FALSE(library_.Open(platform::ToSystemPath(folder_.Path("missing.fnl"))));
    // A failed open of a missing file must not leave an earlier file open.
    EXPECT_FALSE(library_.IsOpen());
}

TEST_F(TextFontLibrary, ACutIndexServesExactlyTheGlyphsReadBeforeTheCut) {
    fnlpack::FontFile font = SampleFont();
    std::vector<uint8_t> whole;
    std::string error;
    ASSERT_TRUE(fnlpack::BuildFontFile(font, whole, error)) << error;
    // Index of type 1: its sizes come after type 0's (4 + 4 + 12 + 34 entries).
    const uint32_t type1 = 4 + 4 + 12 + 34 * fnl::kGlyphEntrySize;
    // Skips type 1's size count (4 bytes), the 8-row record's header (12) and its 34 entries,
    // which run up to 'A' at position 33.
    const uint32_t large = type1 + 4 + 12 + 34 * fnl::kGlyphEntrySize; // the 16-row record
    const uint32_t largeEntries = large + 12;
    // The first cut leaves just the type count, the second ends where type 1 begins, and the third
    // stops one byte short of the 16-row record's header.
    const struct {
        uint32_t indexSize;
        bool type0, small, large41, largeB1;
    } cuts[] = {
        {4, false, false, false, false},
        {type1, true, false, false, false},
        {large + 11, true, true, false, false},
        // Entry 33 ('A') read whole, entry 111 (0xB1) cut in the middle.
        {largeEntries + 34 * fnl::kGlyphEntrySize, true, true, true, false},
        {largeEntries + 111 * fnl::kGlyphEntrySize + 5, true, true, true, false},
        {largeEntries + 112 * fnl::kGlyphEntrySize, true, true, true, true},
    };
    for (const auto& cut : cuts) {
        font.indexSize = cut.indexSize;
        // Open returns false for an index that could not be read whole, yet what was read before
        // the cut stays usable. A caller must not take false to mean that no glyph can be served.
        EXPECT_FALSE(library_.Open(WriteFontFile(folder_, "Font.fnl", font))) << cut.indexSize;
        EXPECT_EQ(Glyph(0, 8, 0x41), cut.type0) << cut.indexSize;
        EXPECT_EQ(Glyph(1, 8, 0x41), cut.small) << cut.indexSize;
        EXPECT_EQ(Glyph(1, 16, 0x41), cut.large41) << cut.indexSize;
        EXPECT_EQ(Glyph(1, 16, 0xB1), cut.largeB1) << cut.indexSize;
        // Its position is 1568, far beyond the 112 entries of the longest cut.
        EXPECT_FALSE(Glyph(1, 16, 0x889F)) << cut.indexSize;
    }
}

TEST_F(TextFontLibrary, GlyphEntriesOutsideTheFileAreMissing) {
    const std::vector<std::pair<std::string, std::function<void(fnlpack::Glyph&)>>> cases = {
        {"negative offset", [](fnlpack::Glyph& g) { g.offset = -16; }},
        {"offset INT_MIN", [](fnlpack::Glyph& g) { g.offset = INT32_MIN; }},
        {"offset at the end", [](fnlpack::Glyph& g) { g.offset = 0x7FFFFFFF; }},
        {"offset + size wraps", [](fnlpack::Glyph& g) { g.packedSize = 0x7FFFFFFF; }},
        {"packed size 0", [](fnlpack::Glyph& g) { g.packedSize = 0; }},
        {"negative packed size", [](fnlpack::Glyph& g) { g.packedSize = -1; }},
        {"width 0", [](fnlpack::Glyph& g) { g.entryWidth = 0; }},
        {"garbage bytes", [](fnlpack::Glyph& g) { g.packed = std::vector<uint8_t>(40, 0xA5); }},
        // 16 rows of 4 bytes expected, 65 bytes in the stream.
        {"a stream larger than the rows", [](fnlpack::Glyph& g) { g.packed = ZlibStream(65); }},
        {"a cut stream", [](fnlpack::Glyph& g) {
             // 64 bytes would be exactly the rows expected. A zlib stream ends in a 4-byte
             // checksum, so dropping 5 bytes also cuts into the compressed data.
             g.packed = ZlibStream(64);
             g.packed->resize(g.packed->size() - 5);
         }},
    };
    for (const auto& [name, damage] : cases) {
        fnlpack::FontFile font = SampleFont();
        damage(font.types[1].sizes[1].glyphs[0x889F]);
        // The index itself is whole, so Open succeeds; a bad entry shows only when its glyph is
        // asked for.
        ASSERT_TRUE(library_.Open(WriteFontFile(folder_, "Font.fnl", font))) << name;
        EXPECT_FALSE(Glyph(1, 16, 0x889F)) << name;
        EXPECT_TRUE(Glyph(1, 16, 0xE040)) << name; // its neighbours still serve
    }
}

TEST_F(TextFontLibrary, CountsBeyondTheIndexReserveNothingAndFail) {
    // Each count claims more than the index holds, or less than nothing. A reader that sized its
    // tables by the count before checking it would ask for gigabytes.
    const std::vector<std::pair<std::string, std::function<void(fnlpack::FontFile&)>>> cases = {
        {"type count", [](fnlpack::FontFile& f) { f.typeCount = 0x7FFFFFFF; }},
        {"size count", [](fnlpack::FontFile& f) { f.types[1].sizeCount = 0x7FFFFFFF; }},
        {"glyph count", [](fnlpack::FontFile& f) { f.types[1].sizes[1].glyphCount = 0x7FFFFFFF; }},
        {"negative glyph count", [](fnlpack::FontFile& f) { f.types[1].sizes[1].glyphCount = -5; }},
    };
    for (const auto& [name, damage] : cases) {
        fnlpack::FontFile font = SampleFont();
        damage(font);
        EXPECT_FALSE(library_.Open(WriteFontFile(folder_, "Font.fnl", font))) << name;
        // Type 0 comes first in the index, so it is complete before any of these counts leads the
        // reader astray.
        EXPECT_TRUE(Glyph(0, 8, 0x41)) << name; // read before the fault
    }
}

// A plain TEST with no TextLibraries object alive. The file is undamaged and holds the same glyph
// as type 0 of the sample above, so the refusal comes from the missing library alone.
TEST(TextFontLibraryAlone, WithoutTheCompressionLibraryNothingIsServed) {
    TemporaryFolder folder("orbisk-fnl");
    fnlpack::FontFile font;
    font.types.resize(1);
    font.types[0].sizes.push_back({8, 1, {{0x41, PatternGlyph(5, 8, 0)}}, {}});
    FontLibrary library;
    EXPECT_FALSE(library.Open(WriteFontFile(folder, "Font.fnl", font)));
    int32_t width = 0, descent = 0;
    std::vector<uint8_t> rows;
    EXPECT_FALSE(library.GetGlyph(0, 8, 0x41, width, descent, rows));
    EXPECT_FALSE(library.GetGlyphWidth(0, 8, 0x41, width));
}

} // namespace
