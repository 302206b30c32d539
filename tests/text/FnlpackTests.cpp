// fnlpack run as a program: a text of '#' and '.' rows becomes a font library the reader
// serves and the renderer draws; texts it cannot take are refused with exit code 1.
#include "BuiltFiles.h"
#include "FileContents.h"
#include "FontLibrary.h"
#include "ProgramLaunch.h"
#include "TextRenderer.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class Fnlpack : public ::testing::Test {
  protected:
    int Pack(const std::string& source) {
        folder_.WriteFile("font.txt", source);
        return LaunchAndWait({{BuiltFilePath("fnlpack"), folder_.Path("font.txt"), folder_.Path("Font.fnl")}}, 30s);
    }

    TextLibraries libraries_;
    TemporaryFolder folder_{"orbisk-fnlpack"};
};

TEST_F(Fnlpack, BuildsAFontThatRendersAsDrawn) {
    // Size 2: glyphs of 8 rows; 'A' 6 wide makes a 2-pixel cell.
    const std::vector<std::string> rows = {"..##..", ".#..#.", "#....#", "#....#",
                                           "######", "#....#", "#....#", "#....#"};
    std::string source = "type\nsize 4 0\nglyph 41\n#...\n#...\n#...\n####\n\ntype\nsize 8 4\nglyph 41\n";
    for (const std::string& row : rows)
        source += row + "\n";
    source += "glyph 889F\n";
    for (int y = 0; y < 8; ++y)
        source += std::string(8, y % 2 ? '#' : '.') + "\r\n";
    ASSERT_EQ(Pack(source), 0);

    FontLibrary library;
    ASSERT_TRUE(library.Open(platform::ToSystemPath(folder_.Path("Font.fnl"))));
    int32_t width = 0, descent = 0;
    std::vector<uint8_t> bits;
    ASSERT_TRUE(library.GetGlyph(0, 4, 0x41, width, descent, bits));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0xF0, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0}));
    ASSERT_TRUE(library.GetGlyph(1, 8, 0x889F, width, descent, bits));
    EXPECT_EQ(descent, 4);

    TextRenderer renderer;
    renderer.SetInterfaces(libraries_.factory.get(), libraries_.graph.get());
    renderer.SetFontLibraryPath(platform::ToSystemPath(folder_.Path("Font.fnl")));
    TextSpriteSettings settings;
    settings.Type = 257;
    settings.Size = 2;
    settings.EdgeWeight = 1.0f;
    ISurface* sprite = renderer.Render(settings, "A");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(PixelsOf(sprite), ModelTextSprite(GlyphCanvas(rows, 8), settings, 0, 0.0f, 1, 1.0f));
    sprite->Release();
}

TEST_F(Fnlpack, RefusesTextsItCannotTake) {
    const std::string cases[] = {
        "size 8 0\n",                              // before any type
        "type\nglyph 41\n",                        // before any size
        "type\nsize 0 0\n",                        // no rows
        "type\nsize 2 0\nglyph 80\n##\n##\n",      // a code without a glyph
        "type\nsize 2 0\nglyph 41\n##\n###\n",     // rows of two widths
        "type\nsize 2 0\nglyph 41\n#x\n##\n",      // not '#' or '.'
        "type\nsize 2 0\nglyph 41\n##\n",          // too few rows
        "type\nsize 2 0\nglyph 41\n##\n##\nglyph 41\n##\n##\n", // twice
        "font\n",
    };
    for (const std::string& source : cases) {
        std::filesystem::remove(folder_.Path("Font.fnl"));
        EXPECT_EQ(Pack(source), 1) << source;
        EXPECT_FALSE(std::filesystem::exists(folder_.Path("Font.fnl"))) << source;
    }
}

} // namespace
