// The text sprite on the fake sprite engine: pieces and characters, the line layout and
// its anchors as the character sprites are placed, fonts per piece, the top line.
#include "GuiEngineHarness.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(TextPieces, LineFeedsSplitPiecesAndTwoByteCharactersStayWhole) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(SplitAtLineFeeds("AB\n\nC"), (Pieces{"AB", "\n", "\n", "C"}));
    EXPECT_EQ(SplitAtLineFeeds("A\n"), (Pieces{"A", "\n"}));
    EXPECT_THAT(SplitAtLineFeeds(""), IsEmpty());
    // A lead byte takes the byte after it, a line feed too; alone at the end it is kept.
    EXPECT_EQ(SplitAtLineFeeds("\x81\nB\x9F"), (Pieces{"\x81\nB\x9F"}));
    EXPECT_EQ(SplitIntoCharacters("A\x82\xA0" "B\xE0"), (Pieces{"A", "\x82\xA0", "B", "\xE0"}));
    EXPECT_EQ(SplitIntoCharacters("\x81\n"), (Pieces{"\x81\n"}));
}

class TextSpriteTest : public GuiEngineTest {
  protected:
    CTextSprite& Text(int32_t state = 1) { return *Part(1).GetTextSprite(state); }
    // Each character sprite's text and position, in sprite number order.
    std::vector<std::tuple<std::string, int32_t, int32_t>> Characters() const {
        std::vector<std::tuple<std::string, int32_t, int32_t>> characters;
        for (const auto& [number, sprite] : sprites.sprites)
            characters.emplace_back(sprite.text, sprite.x, sprite.y);
        return characters;
    }
};

// Size 16 characters are 8 x 16 in the fake engine.
TEST_F(TextSpriteTest, LinesAreAnchoredByTheWholeBlock) {
    CTextSprite& text = Text();
    text.CharSpace = 2;
    text.LineSpace = 4;
    text.AddText("AB\nC");
    // The block is 18 wide (8 + 2 + 8) and 36 high (16 + 4 + 16).
    struct Case {
        int32_t mode, dx, dy;
    } cases[] = {{1, 0, 0}, {2, -9, 0}, {5, -9, -18}, {6, -18, -18}, {9, -18, -36}, {0, 0, 0}, {10, 0, 0}};
    for (const Case& c : cases) {
        text.SetPos(100, 50, c.mode, 2.0f, 2.0f, 0.0f, 0.0f, 45.0f);
        EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", 100 + c.dx, 50 + c.dy}, std::tuple{"B", 110 + c.dx, 50 + c.dy},
                                              std::tuple{"C", 100 + c.dx, 70 + c.dy}))
            << "mode " << c.mode;
        EXPECT_TRUE(text.IsPtIn(100 + c.dx, 50 + c.dy, true));
        EXPECT_TRUE(text.IsPtIn(117 + c.dx, 85 + c.dy, false));
        EXPECT_FALSE(text.IsPtIn(118 + c.dx, 50 + c.dy, false));
        EXPECT_FALSE(text.IsPtIn(100 + c.dx, 86 + c.dy, false));
    }
}

TEST_F(TextSpriteTest, TheMeasureLeavesOutTheLastLineSpaceAndALineFeedsOwnHeight) {
    CTextSprite& text = Text();
    text.LineSpace = 4;
    // Ending in a line feed: 16 high, no line space after the last run.
    text.AddText("A\n");
    text.SetPos(0, 100, 7, 1, 1, 0, 0, 0);
    EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", 0, 84}));

    // An empty line counts its line space only when measured (16 + 4 + 4 + 16 = 40) but
    // advances by its line feed's size too when placed, so B ends 16 below the anchor.
    text.DeleteAllRuns();
    text.DeleteAllItems();
    text.AddText("A\n\nB");
    text.SetPos(0, 100, 7, 1, 1, 0, 0, 0);
    EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", 0, 60}, std::tuple{"B", 0, 100}));
}

TEST_F(TextSpriteTest, EachPieceKeepsTheFontItWasAddedWithAndSpacingAppliesToAll) {
    CTextSprite& text = Text();
    text.AddText("A");
    text.Font.Size = 32;
    text.Font.R = 10;
    text.Font.EdgeWeight = 1.5f;
    text.AddText("\x82\xA0");
    text.Font.Size = 8;
    text.AddText("");
    text.SetPos(0, 0, 1, 1, 1, 0, 0, 0);
    // Runs of a line share their top; the next run starts right after the last character.
    EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", 0, 0}, std::tuple{"\x82\xA0", 8, 0}));
    EXPECT_EQ(sprites.Sprite(8000).textSettings, (std::array<int32_t, 8>{0, 16, 255, 255, 255, 0, 0, 0}));
    EXPECT_EQ(sprites.Sprite(8001).textSettings, (std::array<int32_t, 8>{0, 32, 10, 255, 255, 0, 0, 0}));
    EXPECT_EQ(sprites.Sprite(8001).textWeights, (std::array<float, 2>{0.0f, 1.5f}));
    text.CharSpace = 5;
    text.SetPos(0, 0, 3, 1, 1, 0, 0, 0);
    EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", -40, 0}, std::tuple{"\x82\xA0", -32, 0}))
        << "no character space between two runs";
}

TEST_F(TextSpriteTest, AnEmptyTextAddsNothingToShow) {
    CTextSprite& text = Text();
    text.AddText("");
    EXPECT_FALSE(text.IsExist());
    text.AddText("\n");
    EXPECT_TRUE(text.IsExist());
    EXPECT_THAT(sprites.sprites, IsEmpty()) << "a line break has no sprite";
}

TEST_F(TextSpriteTest, EveryCharacterTakesTheSlotsSettingsClamped) {
    CTextSprite& text = Text();
    text.AddText("AB");
    text.SetZ(0);
    text.SetAlpha(300);
    text.SetShow(true);
    text.SetDrawFilter(2);
    text.SetAlphaClipperSpriteNumber(9000);
    for (int32_t number : {8000, 8001}) {
        EXPECT_EQ(sprites.Sprite(number).z, 1);
        EXPECT_EQ(sprites.Sprite(number).alpha, 255);
        EXPECT_TRUE(sprites.Sprite(number).show);
        EXPECT_EQ(sprites.Sprite(number).method, 2);
        EXPECT_EQ(sprites.Sprite(number).clipper, 9000);
    }
    text.SetZ(-4);
    text.SetAlpha(-5);
    EXPECT_EQ(sprites.Sprite(8001).z, 1);
    EXPECT_EQ(sprites.Sprite(8001).alpha, 0);
    EXPECT_EQ(text.GetSpriteNumber(), -1);
}

TEST_F(TextSpriteTest, TheTopLineGoesUpToTheFirstLineFeedOfAnyItem) {
    using Texts = std::vector<std::string>;
    struct Case {
        Texts items, left;
    } cases[] = {
        {{"ABC"}, {}},
        {{"A\nB"}, {"B"}},
        {{"A\n"}, {}},
        {{"A", "B\nC", "D\nE"}, {"C", "D", "E"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CTextSprite& text = Text();
        text.DeleteAllRuns();
        text.DeleteAllItems();
        for (const std::string& item : c.items)
            text.AddText(item);
        text.DeleteTopLine();
        Texts left;
        for (const auto& [number, sprite] : sprites.sprites)
            left.push_back(sprite.text);
        EXPECT_EQ(left, c.left) << testing::PrintToString(c.items);
        EXPECT_EQ(text.IsExist(), !c.left.empty());
    }
}

TEST_F(TextSpriteTest, AskingForTextReplacesAnotherKindAndACGMotionKeyTakesItBack) {
    MakeCG(1, 10, 10);
    ShowCG(1, 1);
    Text().AddText("A");
    EXPECT_THAT(Characters(), ElementsAre(std::tuple{"A", 0, 0}));
    EXPECT_EQ(Part(1).SlotType(1), SpriteType::Text);
    Part(1).Keys.CG.Add({1, 2, 0, 10});
    Part(1).UpdateMotion(5);
    EXPECT_EQ(Part(1).SlotType(1), SpriteType::CG);
    EXPECT_EQ(sprites.sprites.size(), 1u);
    EXPECT_EQ(sprites.sprites.begin()->second.cg, 1);
}

} // namespace
