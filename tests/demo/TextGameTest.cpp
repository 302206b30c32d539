// The text game under the real host: character sprites whose glyphs come from a font
// library that fnlpack built from rows of '#' and '.'. Its frame equals the per-pixel
// models of text sprites and of the blend kernels, and it restarts itself three times on
// the way (with the sanitizers, the host's exit also shows that the restarts leak nothing).
#include "FrameComparison.h"
#include "FrameReference.h"
#include "HeadlessGame.h"
#include "TextSpriteModel.h"

#include "FileContents.h"
#include "FontLibraryWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The glyph rows of the game's font text, by character code.
std::map<int32_t, std::vector<std::string>> GameGlyphs() {
    fnlpack::FontFile font;
    std::string error;
    EXPECT_TRUE(fnlpack::ParseFontText(ReadFileBytes(TEXT_GAME_FONT), font, error)) << error;
    std::map<int32_t, std::vector<std::string>> glyphs;
    for (const auto& [code, glyph] : font.types.at(0).sizes.at(0).glyphs)
        glyphs[code] = glyph.rows;
    return glyphs;
}

// Two frames a run: frame 7 is the first of the fourth run, after three restarts.
TEST(TextGame, CharacterSpritesFromTheFontLibraryMatchTheModelAfterThreeRestarts) {
    HeadlessGame game(TEXT_GAME_DIR, 7);
    ASSERT_EQ(game.Run(), 0);
    EXPECT_THAT(game.Boxes(), testing::ElementsAre("文字ゲーム\t再起動しました", "文字ゲーム\t再起動しました",
                                                   "文字ゲーム\t再起動しました"));

    const auto glyphs = GameGlyphs();
    const TextSpriteLook yellow{.size = 6, .r = 255, .g = 230, .b = 40};
    TextSpriteLook bold = yellow;
    bold.bold = 1;
    const ModelImage background{160, 64, true, [] {
                                    std::vector<uint8_t> bgra;
                                    for (int32_t i = 0; i < 160 * 64; ++i)
                                        bgra.insert(bgra.end(), {90, 60, 40, 255});
                                    return bgra;
                                }()};
    const ModelImage a = TextSpriteImage(&glyphs.at(0x41), 0, yellow);
    const ModelImage square = TextSpriteImage(&glyphs.at(0x8CFB), 0, yellow);
    const ModelImage stripes = TextSpriteImage(nullptr, 3, yellow); // B: no glyph; half of size 6 wide
    const ModelImage field = TextSpriteImage(&glyphs.at(0x9363), 0, yellow);
    const ModelImage boldField = TextSpriteImage(&glyphs.at(0x9363), 0, bold);
    // Character sprites take the free numbers from 2000 in the order they are set.
    const std::vector<ModelSprite> scene = {
        {.number = 1, .image = &background},
        {.number = 2000, .image = &a, .x = 8, .y = 8},
        {.number = 2001, .image = &square, .x = 20, .y = 8},
        {.number = 2002, .image = &stripes, .x = 32, .y = 8},
        {.number = 2003, .image = &field, .x = 44, .y = 8, .rate = 128},
        {.number = 2004, .image = &boldField, .x = 60, .y = 30},
    };
    const FramePicture frame = game.Frame();
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 64);
    size_t count = 0;
    const auto differences = FrameDifferences(frame, ReferenceFrame(160, 64, scene, true), 8, count);
    EXPECT_EQ(count, 0u) << testing::PrintToString(differences);
}

} // namespace
