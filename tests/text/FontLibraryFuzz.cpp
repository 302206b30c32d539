// Fuzz loop: seeded mutations of a valid font library file are opened, then every glyph is
// asked for and drawn; the reader must refuse or serve them without a fault (the sanitizer
// build turns any stray read or leak into a failure).
#include "FileContents.h"
#include "FontLibrary.h"
#include "FontLibraryFormat.h"
#include "Mutator.h"
#include "TextRenderer.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRounds = 1500;

fnlpack::FontFile SampleFont() {
    fnlpack::FontFile font;
    font.types.resize(2);
    font.types[0].sizes.push_back({16, 2, {{0x41, PatternGlyph(9, 16, 0)}, {0x42, PatternGlyph(12, 16, 1)}}, {}});
    fnlpack::FontSize large{64, 8, {}, {}};
    large.glyphs[0x20] = PatternGlyph(3, 64, 2);
    large.glyphs[0x41] = PatternGlyph(37, 64, 3);
    large.glyphs[0x8140] = PatternGlyph(64, 64, 4);
    large.glyphs[0x8141] = PatternGlyph(61, 64, 5);
    font.types[1].sizes = {large, {16, 1, {{0x41, PatternGlyph(16, 16, 6)}}, {}}};
    return font;
}

TEST(TextFuzz, FontLibraryFiles) {
    TextLibraries libraries;
    TemporaryFolder folder("orbisk-fnl-fuzz");
    std::vector<uint8_t> original;
    std::string error;
    ASSERT_TRUE(fnlpack::BuildFontFile(SampleFont(), original, error)) << error;
    const std::string path = platform::ToSystemPath(folder.Path("Font.fnl"));
    const int32_t codes[] = {0x20, 0x41, 0x42, 0x43, 0x7E, 0xA1, 0xDF, 0x8140, 0x8141, 0x8142, 0x889F, 0xEFFC};

    CMutator mutator(20261219);
    int opened = 0, served = 0;
    for (int round = 0; round < kRounds; ++round) {
        WriteFileBytes(folder.Path("Font.fnl"), mutator.Mutate(original));
        FontLibrary library;
        opened += library.Open(path);
        // Every position of every record that could be there, whatever the index says.
        for (int32_t type = -1; type <= 3; ++type)
            for (int32_t height : {16, 64, 0, -1}) {
                int32_t descent = 0;
                library.GetDescent(type, height, descent);
                for (int32_t code = 0; code < 0x100; ++code) {
                    int32_t width = 0;
                    std::vector<uint8_t> rows;
                    if (library.GetGlyph(type, height, code, width, descent, rows)) {
                        ++served;
                        ASSERT_EQ(int64_t(rows.size()), fnl::GlyphRowBytes(width) * height) << "round " << round;
                    }
                    library.GetGlyphWidth(type, height, code, width);
                }
                for (int32_t code : codes) {
                    int32_t width = 0;
                    std::vector<uint8_t> rows;
                    served += library.GetGlyph(type, height, code, width, descent, rows);
                }
            }
        // The renderer over the same file: glyph, stripes or nothing, never a fault.
        if (round % 10 == 0) {
            TextRenderer renderer;
            renderer.SetInterfaces(libraries.factory.get(), libraries.graph.get());
            renderer.SetFontLibraryPath(path);
            TextSpriteSettings settings;
            for (int32_t type : {256, 257}) {
                settings.Type = type;
                settings.EdgeWeight = 1.0f;
                for (int32_t code : codes) {
                    const std::string text = code < 256 ? std::string(1, char(code))
                                                        : std::string{char(code >> 8), char(code & 0xFF)};
                    if (ISurface* sprite = renderer.Render(settings, text)) sprite->Release();
                }
            }
        }
    }
    // The loop must reach both sides: files that open and glyphs that are served.
    EXPECT_GT(opened, kRounds / 10);
    EXPECT_GT(served, kRounds);
}

} // namespace
