// The text renderer: cell sizes and weights, the system face, glyphs from a font library
// file drawn pixel for pixel, stripes for what the library cannot serve, the measures of
// a text, and sizes too large to draw.
#include "ScopedEnvironment.h"
#include "TextRenderer.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// "あ" and "漢" in code page 932.
const std::string kHiragana = "\x82\xA0";
// Two bytes that count as one full-width character, so its cell is twice as wide as that of "A".
const std::string kKanji = "\x8A\xBF";

// Gives the reference from Render back at the end of the scope, also when an ASSERT returns early.
// Holders must not be copied, or the reference would be released twice.
struct SurfaceHolder {
    ISurface* surface = nullptr;
    ~SurfaceHolder() {
        if (surface) surface->Release();
    }
    // Does not check for null, so a test asserts the surface before it uses the arrow.
    ISurface* operator->() const { return surface; }
};

class TextRendering : public ::testing::Test {
  protected:
    TextRendering() {
        renderer_.SetInterfaces(libraries_.factory.get(), libraries_.graph.get());
        // Set before Font.fnl exists. Tests that need the file write it before their first drawing
        // or measuring call.
        renderer_.SetFontLibraryPath(platform::ToSystemPath(folder_.Path("Font.fnl")));
    }
    // Types from 256 on name a font library type, 256 being type 0 of the file; the lower ones
    // used here take the system face. The colours read as 0xFA780A for the text and 0x053CC8 for
    // the edge in the pixel checks.
    static TextSpriteSettings Settings(int32_t type, int32_t size, float bold = 0.0f, float edge = 0.0f) {
        TextSpriteSettings settings;
        settings.Type = type;
        settings.Size = size;
        settings.BoldWeight = bold;
        settings.EdgeWeight = edge;
        settings.Color = {250, 120, 10, 255};
        settings.EdgeColor = {5, 60, 200, 255};
        return settings;
    }

    TextLibraries libraries_;
    TemporaryFolder folder_{"orbisk-text"};
    TextRenderer renderer_;
};

TEST_F(TextRendering, CellsGrowByTheWeightsOnEverySide) {
    // A half-width cell is half the size, rounded up: 15 gives 8. The margin is then added twice
    // to both sides: bold 40 at size 16 is held to 16, giving 8 + 32 = 40 by 16 + 32 = 48, and
    // infinity ends at the same limit.
    const struct {
        std::string text;
        int32_t size;
        float bold, edge;
        int32_t width, height;
    } cases[] = {
        {"A", 16, 0, 0, 8, 16},
        {kHiragana, 16, 0, 0, 16, 16},
        {"A", 15, 0, 0, 8, 15},
        {"AB", 16, 0, 0, 8, 16},          // only the first character's cell
        {"A", 16, 1.5f, 0, 12, 20},       // ceil(1.5) = 2 on each side
        {"A", 16, 40.0f, 0, 40, 48},      // limited to Size
        {"A", 16, 0, 2.0f, 12, 20},
        {"A", 16, 3.0f, 2.0f, 14, 22},    // the larger weight sets the margin
        {"A", 16, -0.5f, 0, 8, 16},       // a ceiling of 0 does nothing
        {"A", 16, -5.0f, -1.0f, 8, 16},   // nor do weights of -1 and less
        {"A", 16, NAN, NAN, 8, 16},
        {"A", 16, INFINITY, 0, 40, 48},
    };
    for (const auto& c : cases) {
        SurfaceHolder sprite{renderer_.Render(Settings(0, c.size, c.bold, c.edge), c.text)};
        ASSERT_NE(sprite.surface, nullptr) << c.text << " " << c.bold << " " << c.edge;
        EXPECT_EQ(sprite->Width(), c.width) << c.text << " " << c.bold << " " << c.edge;
        EXPECT_EQ(sprite->Height(), c.height) << c.text << " " << c.bold << " " << c.edge;
    }
}

TEST_F(TextRendering, TheSystemFaceDrawsBilevelInkInTheTextColour) {
    SurfaceHolder sprite{renderer_.Render(Settings(0, 24), kKanji)};
    ASSERT_NE(sprite.surface, nullptr);
    // Alphas are collected once each and checked below by finding k again: 8 inked canvas bytes
    // give 255 * 8 / 16 = 127, and (127 * 16 + 254) / 255 is 8.
    std::set<uint8_t> alphas;
    int inked = 0;
    for (uint32_t pixel : PixelsOf(sprite.surface)) {
        EXPECT_EQ(pixel & 0xFFFFFF, 0xFA780Au);
        alphas.insert(uint8_t(pixel >> 24));
        inked += (pixel >> 24) == 255;
    }
    // Sixteen canvas bytes of 0 or 255 each: the means are 255 k / 16, rounded down.
    for (uint8_t alpha : alphas)
        EXPECT_EQ(alpha, ((alpha * 16 + 254) / 255) * 255 / 16) << int(alpha);
    EXPECT_GT(inked, 20);
    // Values besides 0 and 255 must occur, which shows that the two-level ink was averaged down
    // from the larger canvas.
    EXPECT_GT(alphas.size(), 2u);

    // The same character with an edge: the outline colour shows round the text colour.
    SurfaceHolder outlined{renderer_.Render(Settings(0, 24, 0.0f, 2.0f), kKanji)};
    ASSERT_NE(outlined.surface, nullptr);
    // Fully transparent pixels are left out because they carry a colour too, which would count
    // without being visible.
    std::set<uint32_t> colours;
    for (uint32_t pixel : PixelsOf(outlined.surface))
        if (pixel >> 24) colours.insert(pixel & 0xFFFFFF);
    EXPECT_TRUE(colours.count(0x053CC8u));
    EXPECT_TRUE(colours.count(0xFA780Au));
}

TEST_F(TextRendering, AHiddenEdgeLeavesTheTextColourEverywhere) {
    // Bold 3 reaches further than edge 2, so no edge colour may show, not even under transparent
    // pixels.
    SurfaceHolder sprite{renderer_.Render(Settings(0, 16, 3.0f, 2.0f), "A")};
    ASSERT_NE(sprite.surface, nullptr);
    for (uint32_t pixel : PixelsOf(sprite.surface))
        ASSERT_EQ(pixel & 0xFFFFFF, 0xFA780Au);
}

TEST_F(TextRendering, FontLibraryGlyphsRenderPixelForPixel) {
    // Size 16: glyphs of 64 rows; 37 columns make a cell of 10 pixels, 3 columns blank.
    fnlpack::FontFile font;
    // Type 0 stays empty; type 257 in the settings reads types[1].
    font.types.resize(2);
    fnlpack::FontSize size{64, 12, {}, {}};
    size.glyphs[0x41] = PatternGlyph(37, 64, 1);
    size.glyphs[0x889F] = PatternGlyph(64, 64, 2);
    font.types[1].sizes.push_back(size);
    WriteFontFile(folder_, "Font.fnl", font);

    const struct {
        int32_t code;
        float bold, edge;
    } cases[] = {{0x41, 0, 0},    {0x41, 1, 0},      {0x41, 0, 2},    {0x41, 1, 2},
                 {0x41, 1.5f, 0.5f}, {0x41, 3, 2}, {0x889F, 0.25f, 1.75f}, {0x889F, 2, 0}};
    for (const auto& c : cases) {
        const TextSpriteSettings settings = Settings(257, 16, c.bold, c.edge);
        const fnlpack::Glyph& glyph = size.glyphs[c.code];
        // Rounds up to whole pixels: (37 + 3) / 4 = 10 and (64 + 3) / 4 = 16.
        const int32_t cellWidth = (int32_t(glyph.rows[0].size()) + 3) / 4;
        // Two-byte codes go lead byte first, so 0x889F becomes the bytes 88 9F.
        const std::string text = c.code < 256 ? std::string(1, char(c.code))
                                              : std::string{char(c.code >> 8), char(c.code & 0xFF)};
        SurfaceHolder sprite{renderer_.Render(settings, text)};
        ASSERT_NE(sprite.surface, nullptr);
        // Weights 0.25 and 1.75 round up to 1 and 2, so the margin is 2 and the 16-pixel cell
        // becomes 20 x 20. The model takes the unrounded weights as well, so fractions must match
        // pixel for pixel.
        const int32_t bold = int32_t(std::ceil(c.bold)), edge = int32_t(std::ceil(c.edge));
        const int32_t margin = std::max(bold, edge);
        EXPECT_EQ(sprite->Width(), cellWidth + 2 * margin);
        EXPECT_EQ(sprite->Height(), 16 + 2 * margin);
        EXPECT_EQ(PixelsOf(sprite.surface), ModelTextSprite(GlyphCanvas(glyph.rows, cellWidth * 4), settings, bold,
                                                            c.bold, edge, c.edge))
            << std::hex << c.code << " bold " << c.bold << " edge " << c.edge;
    }
}

TEST_F(TextRendering, WhatTheFontLibraryCannotServeShowsAsStripes) {
    fnlpack::FontFile font;
    font.types.resize(1);
    // The only glyph is an 'A' of 64 rows, four times size 16, so each case below misses it in a
    // different way.
    font.types[0].sizes.push_back({64, 0, {{0x41, PatternGlyph(30, 64, 0)}}, {}});
    WriteFontFile(folder_, "Font.fnl", font);
    const struct {
        int32_t type;
        std::string text;
        int32_t size, width;
    } cases[] = {
        {256, "B", 16, 8},       // no glyph at that position
        {256, "A", 15, 8},       // no record of 60 rows
        {257, "A", 16, 8},       // no such type
        {256, "ABC", 16, 8},     // not one character
        {256, kKanji, 16, 16},
    };
    for (const auto& c : cases) {
        SurfaceHolder sprite{renderer_.Render(Settings(c.type, c.size), c.text)};
        ASSERT_NE(sprite.surface, nullptr) << c.text;
        ASSERT_EQ(sprite->Width(), c.width);
        const std::vector<uint32_t> pixels = PixelsOf(sprite.surface);
        // With the width asserted above, i modulo the width is the column: odd columns are opaque
        // and even ones clear.
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(pixels[i] >> 24, (i % size_t(c.width)) % 2 == 1 ? 255u : 0u) << c.text << " pixel " << i;
    }
    EXPECT_EQ(renderer_.Render(Settings(256, 16), ""), nullptr); // no cell at all
}

TEST_F(TextRendering, DescentsAndWidths) {
    fnlpack::FontFile font;
    font.types.resize(2);
    // Descents are stored in canvas rows and divided by four: 10 gives 2, and -7 gives -1 where
    // rounding down would give -2.
    font.types[0].sizes.push_back({64, 10, {{0x41, PatternGlyph(37, 64, 0)}}, {}});
    font.types[1].sizes.push_back({64, -7, {}, {}});
    WriteFontFile(folder_, "Font.fnl", font);

    int32_t descent = -1;
    ASSERT_TRUE(renderer_.GetFontDescent(Settings(0, 16), descent));
    EXPECT_EQ(descent, 0);
    ASSERT_TRUE(renderer_.GetFontDescent(Settings(256, 16), descent));
    EXPECT_EQ(descent, 2);
    ASSERT_TRUE(renderer_.GetFontDescent(Settings(257, 16), descent));
    EXPECT_EQ(descent, -1); // toward zero
    // Size 20 needs a record of 80 rows, which the file lacks.
    EXPECT_FALSE(renderer_.GetFontDescent(Settings(256, 20), descent));

    // Margins count here as in Render: bold 1.5 adds 2 on each side, so the 10-pixel glyph
    // measures 14.
    const struct {
        TextSpriteSettings settings;
        std::string text;
        bool found;
        int32_t width;
    } widths[] = {
        {Settings(0, 16), "A", true, 8},
        {Settings(0, 16, 0, 2), kKanji, true, 20},
        {Settings(0, 16), "", true, 0},
        {Settings(256, 16), "A", true, 10},
        {Settings(256, 16, 1.5f, 0), "A", true, 14},
        {Settings(256, 16), "B", false, 8},       // no glyph: the cell's width
        {Settings(256, 16, 0, 1), kKanji, false, 18},
        {Settings(300, 16), "A", false, 8},
    };
    for (const auto& w : widths) {
        // The width is written even when the glyph is not found, so a layout can still step over
        // the missing character.
        int32_t width = -1;
        EXPECT_EQ(renderer_.GetFontWidth(w.settings, w.text, width), w.found) << w.settings.Type << w.text;
        EXPECT_EQ(width, w.width) << w.settings.Type << " " << w.text;
    }
    // A width beyond 32 bits is no answer at all.
    int32_t width = 12345;
    // The weight is held to the size, 2^30, so the margins alone add 2^31, one more than int32_t
    // can hold.
    EXPECT_FALSE(renderer_.GetFontWidth(Settings(0, 0x40000000, 1e30f, 0), "A", width));
    EXPECT_FALSE(renderer_.GetFontWidth(Settings(256, 0x7FFFFFFF, 0, 1e9f), kKanji, width));
    // Unlike a missing glyph, this failure leaves the caller's value alone.
    EXPECT_EQ(width, 12345);
}

TEST_F(TextRendering, SizesTooLargeToDrawFailAtOnce) {
    // Size (1 << 29) + 1 no longer fits in 32 bits once multiplied by four. Size 5800 does fit,
    // with a canvas of 11600 x 23200 for "A", so refusing it takes a limit on the canvas and not
    // just an overflow check.
    for (int32_t type : {0, 1, 256})
        for (int32_t size : {(1 << 29) + 1, 0x7FFFFFFF, 1 << 20, 5800, 0, -16}) {
            EXPECT_EQ(renderer_.Render(Settings(type, size), "A"), nullptr) << type << " " << size;
            EXPECT_EQ(renderer_.Render(Settings(type, size, 1e30f, 2.0f), kKanji), nullptr) << type << " " << size;
        }
    // The renderer stays usable.
    SurfaceHolder sprite{renderer_.Render(Settings(0, 16), "A")};
    EXPECT_NE(sprite.surface, nullptr);
}

TEST_F(TextRendering, WithoutAJapaneseFaceSystemTypesFailAndTheLibraryStillDraws) {
    // This configuration names no font folders, so fontconfig finds no face.
    folder_.WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    fnlpack::FontFile font;
    font.types.resize(1);
    font.types[0].sizes.push_back({64, 0, {{0x41, PatternGlyph(30, 64, 0)}}, {}});
    WriteFontFile(folder_, "Font.fnl", font);
    {
        // Holds only to the end of this block. No system type is drawn before it, so the first
        // search for a face happens under the empty configuration.
        ScopedEnvironment environment("FONTCONFIG_FILE", folder_.Path("fonts.conf"));
        for (int32_t type : {0, 1, 7})
            EXPECT_EQ(renderer_.Render(Settings(type, 16), "A"), nullptr) << type;
        SurfaceHolder library{renderer_.Render(Settings(256, 16), "A")};
        EXPECT_NE(library.surface, nullptr);
    }
    // The same renderer must find a face now, so a failed search may not be remembered.
    SurfaceHolder sprite{renderer_.Render(Settings(0, 16), "A")};
    EXPECT_NE(sprite.surface, nullptr);
}

TEST_F(TextRendering, WithoutInterfacesNothingIsDrawn) {
    TextRenderer bare;
    // Type 256 falls back to stripes when a glyph is missing, so null here can only come from the
    // missing interfaces.
    EXPECT_EQ(bare.Render(Settings(256, 16), "A"), nullptr);
    TextRenderer noGraph;
    // The factory alone is not enough; drawing needs both.
    noGraph.SetInterfaces(libraries_.factory.get(), nullptr);
    EXPECT_EQ(noGraph.Render(Settings(256, 16), "A"), nullptr);
}

} // namespace
