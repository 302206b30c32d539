// The loop CG, gauge, numeral and rectangle sprites on the fake sprite engine.
#include "GuiEngineHarness.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// The tests define CGs in the fake engine, ask a part's slot for a sprite of one kind and then
// read what reached the engine. Engine sprites are numbered from 8000 in the order a test creates
// them, so 8000 is the first one made. A CG number that was not defined with MakeCG fails to load,
// which the failure tests rely on.
class SpriteKindsTest : public GuiEngineTest {};

TEST_F(SpriteKindsTest, ALoopSkipsItsFirstUpdateThenStepsByWholeFrames) {
    for (int32_t cg = 1; cg <= 3; ++cg)
        MakeCG(cg, 10, 10);
    CLoopCGSprite* loop = Part(1).GetLoopCGSprite(1);
    ASSERT_TRUE(loop->SetLoopCG(1, 3, 100));
    EXPECT_EQ(sprites.sprites.size(), 3u);
    loop->Update(1000);
    EXPECT_EQ(loop->CurrentIndex(), 0);
    // Five updates of 50 make 250, which is two whole steps of 100 with 50 carried over. The next
    // 50 completes the third step and wraps the index from 2 to 0.
    for (int i = 0; i < 5; ++i)
        loop->Update(50);
    EXPECT_EQ(loop->CurrentIndex(), 2);
    loop->Update(50);
    EXPECT_EQ(loop->CurrentIndex(), 0);
    // One more step selects index 1, so showing the loop shows the second of its three sprites,
    // 8001.
    loop->Update(100);
    loop->SetShow(true);
    EXPECT_THAT(sprites.Shown(), ElementsAre(loop->GetSpriteNumber()));
    EXPECT_EQ(loop->GetSpriteNumber(), 8001);
}

TEST_F(SpriteKindsTest, AOneCGLoopAdvancesItsOneSpritesCG) {
    for (int32_t cg = 5; cg <= 7; ++cg)
        MakeCG(cg, 10, 10);
    // With this format on the first CG the loop keeps a single engine sprite and changes its CG,
    // instead of making one sprite per CG.
    sprites.cgFormats[5] = 3;
    CLoopCGSprite* loop = Part(1).GetLoopCGSprite(1);
    ASSERT_TRUE(loop->SetLoopCG(5, 3, 10));
    loop->Update(0);
    // 25 is two steps of 10 with 5 left, so CG 5 becomes 7. The next 10 makes 15, one step, which
    // wraps back to 5.
    loop->Update(25);
    EXPECT_EQ(sprites.sprites.size(), 1u);
    EXPECT_EQ(sprites.Sprite(8000).cg, 7);
    loop->Update(10);
    EXPECT_EQ(sprites.Sprite(8000).cg, 5);
}

TEST_F(SpriteKindsTest, ALoopWhoseCGDoesNotLoadFails) {
    MakeCG(1, 10, 10);
    CLoopCGSprite* loop = Part(1).GetLoopCGSprite(1);
    // CG 1 loads and CG 2 does not, so the call fails with one handle already made. The later call
    // with -1 succeeds and drops that handle.
    EXPECT_FALSE(loop->SetLoopCG(1, 3, 100));
    EXPECT_TRUE(loop->IsExist()) << "the handles made before the failure stay";
    EXPECT_TRUE(loop->SetLoopCG(-1, 2, 100)) << "CG numbers below 1 show nothing";
    EXPECT_FALSE(loop->IsExist());
}

TEST_F(SpriteKindsTest, AHorizontalGaugeShowsItsRatesShareFromTheLeft) {
    MakeCG(1, 200, 20);
    CHGaugeSprite* gauge = Part(1).GetHGaugeSprite(1);
    ASSERT_TRUE(gauge->SetCG(1));
    struct Case {
        float numerator, denominator;
        std::array<int32_t, 4> area;
    } cases[] = {{1, 3, {0, 0, 66, 20}}, {150, 100, {0, 0, 200, 20}}, {-5, 100, {0, 0, 0, 20}}, {5, 0, {0, 0, 0, 0}},
                 {100, 100, {0, 0, 200, 20}}};
    // The width is 200 times the rate, cut to a whole number: 1/3 gives 66. Rates outside 0 to 1
    // are clamped, and a denominator of 0 empties the area's height as well. The scale of 2 and
    // the angle of 30 are passed to show that a gauge ignores them.
    for (const Case& c : cases) {
        gauge->SetRate(c.numerator, c.denominator);
        gauge->SetPos(10, 10, 1, 2.0f, 2.0f, 0.0f, 0.0f, 30.0f);
        EXPECT_EQ(sprites.Sprite(8000).area, c.area) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(sprites.Sprite(8000).transformMode, 0) << "no magnification or rotation";
    }
}

TEST_F(SpriteKindsTest, AVerticalGaugeFillsFromTheBottomWhereTheRowsLie) {
    MakeCG(1, 20, 200);
    CVGaugeSprite* gauge = Part(1).GetVGaugeSprite(1);
    ASSERT_TRUE(gauge->SetCG(1));
    // A quarter of 200 rows is 50, cut from row 150 down. Mode 9 anchors the bottom right corner,
    // so x is 100 - 20 = 80, and y is 300 - 200 + 150 = 250, which keeps the filled rows where
    // they lie in the full gauge.
    gauge->SetRate(1, 4);
    gauge->SetPos(100, 300, 9, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sprites.Sprite(8000).area, (std::array<int32_t, 4>{0, 150, 20, 50}));
    EXPECT_EQ(sprites.Sprite(8000).x, 80);
    EXPECT_EQ(sprites.Sprite(8000).y, 250);
}

TEST_F(SpriteKindsTest, AGaugeKeepsItsCGWhenANewOneFails) {
    MakeCG(1, 20, 20);
    CHGaugeSprite* gauge = Part(1).GetHGaugeSprite(1);
    ASSERT_TRUE(gauge->SetCG(1));
    // Emptying the fake's list makes a reload visible, since it would put a sprite back.
    sprites.sprites.clear();
    EXPECT_TRUE(gauge->SetCG(1)) << "the same CG is accepted without loading";
    EXPECT_THAT(sprites.sprites, IsEmpty());
    EXPECT_FALSE(gauge->SetCG(9));
    EXPECT_EQ(gauge->CGNumber(), 1);
}

// Glyphs 0 to 9 are the digits, 10 is the minus and 11 the comma. INT_MIN is included because its
// magnitude, 2147483648, does not fit in an int32_t, so negating the number before splitting it
// would overflow.
TEST_F(SpriteKindsTest, NumeralGlyphListsRunLeftToRightWithCommasAndMinus) {
    CNumeralSprite* numeral = Part(1).GetNumeralSprite(1);
    struct Case {
        int32_t number;
        bool comma;
        std::vector<int32_t> glyphs;
    } cases[] = {
        {0, false, {0}},
        {-5, false, {10, 5}},
        {1000, true, {1, 11, 0, 0, 0}},
        {100, true, {1, 0, 0}},
        {-1234567, true, {10, 1, 11, 2, 3, 4, 11, 5, 6, 7}},
        {INT_MIN, false, {10, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
    };
    for (const Case& c : cases) {
        numeral->Number = c.number;
        numeral->ShowComma = c.comma;
        EXPECT_THAT(numeral->MakeGlyphList(), ElementsAreArray(c.glyphs)) << c.number;
    }
}

TEST_F(SpriteKindsTest, ANumeralIsRebuiltOnlyWhenItsNumberIsSet) {
    for (int32_t glyph = 0; glyph <= 10; ++glyph)
        MakeCG(100 + glyph, 10, 16);
    // The comma is narrower than the digits, so the total width shows that each glyph's own width
    // is counted.
    MakeCG(111, 4, 16);
    CNumeralSprite* numeral = Part(1).GetNumeralSprite(1);
    numeral->SetCG(100);
    numeral->ShowComma = true;
    numeral->Space = 2;
    numeral->Number = 1000000;
    numeral->Rebuild();
    EXPECT_EQ(sprites.sprites.size(), 9u);
    // 1,000,000 has seven digits, two commas and eight gaps: 70 + 8 + 16 = 94. Mode 6 anchors the
    // right edge at mid height, so the first glyph is at x 106, y 92, and the second follows after
    // 10 + 2.
    EXPECT_EQ(numeral->TotalWidth(), 7 * 10 + 2 * 4 + 8 * 2);
    numeral->SetPos(200, 100, 6, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(sprites.Sprite(8000).x, 200 - numeral->TotalWidth());
    EXPECT_EQ(sprites.Sprite(8000).y, 92);
    EXPECT_EQ(sprites.Sprite(8001).x, 200 - numeral->TotalWidth() + 12);
    // The left edge, 106, is inside the hit area and the right edge, 200, is outside.
    EXPECT_TRUE(numeral->IsPtIn(200 - numeral->TotalWidth(), 92, false));
    EXPECT_FALSE(numeral->IsPtIn(200, 92, false));

    numeral->SetCG(50);
    EXPECT_EQ(sprites.Sprite(8000).cg, 101) << "nothing changes before the next rebuild";
    numeral->Rebuild();
    EXPECT_THAT(sprites.sprites, IsEmpty()) << "no glyph CG loads";
    EXPECT_TRUE(numeral->IsExist());
    EXPECT_EQ(numeral->TotalWidth(), 8 * 2) << "glyphs whose CG does not load count width 0";
}

TEST_F(SpriteKindsTest, ALinkedNumeralCutsItsGlyphsFromOneCG) {
    MakeCG(7, 200, 30);
    CNumeralSprite* numeral = Part(1).GetNumeralSprite(1);
    // The widths are listed in glyph order, and a glyph's cut starts at the sum of those before
    // it: digit 2 starts at 10 + 12 = 22 and is 9 wide. The height is that of the whole CG.
    numeral->SetLinkedCG(7, {10, 12, 9, 11, 10, 10, 10, 10, 10, 10, 8, 4});
    numeral->Number = 2;
    numeral->Rebuild();
    EXPECT_EQ(sprites.Sprite(8000).cutX, 22);
    EXPECT_EQ(sprites.Sprite(8000).width, 9);
    EXPECT_EQ(numeral->Height(), 30);
}

TEST_F(SpriteKindsTest, ARectangleIsHitOnlyInsideItsSizeAndAlwaysExists) {
    CRectangleDetectionSprite* rectangle = Part(1).GetRectangleDetectionSprite(1);
    EXPECT_TRUE(rectangle->IsExist());
    rectangle->SetPos(10, 10, 5, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(rectangle->IsPtIn(10, 10, false)) << "0 x 0";
    rectangle->Width = 5;
    rectangle->Height = 5;
    EXPECT_TRUE(rectangle->IsPtIn(10, 10, true));
    // From 10 with a size of 5 the rectangle covers 10 to 14, so 15 misses.
    EXPECT_TRUE(rectangle->IsPtIn(14, 14, false));
    EXPECT_FALSE(rectangle->IsPtIn(15, 14, false));
}

TEST_F(SpriteKindsTest, AskingForAnotherKindReplacesTheSlotsSprite) {
    MakeCG(1, 20, 20);
    ShowCG(1, 1);
    ASSERT_EQ(sprites.sprites.size(), 1u);
    Part(1).GetHGaugeSprite(1);
    EXPECT_EQ(Part(1).SlotType(1), SpriteType::HGauge);
    EXPECT_THAT(sprites.sprites, IsEmpty()) << "the CG sprite's engine sprite went with it";
}

TEST_F(SpriteKindsTest, MotionKeysDriveGaugeRatesAndNumerals) {
    MakeCG(1, 100, 10);
    for (int32_t glyph = 0; glyph <= 9; ++glyph)
        MakeCG(20 + glyph, 8, 8);
    ASSERT_TRUE(Part(1).GetHGaugeSprite(1)->SetCG(1));
    Part(1).Keys.HGaugeNumerator.Add({0, 100, 0, 1000});
    Part(1).Keys.HGaugeDenominator.Add({100, 100, 0, 1000});
    Part(2).GetNumeralSprite(1)->SetCG(20);
    Part(2).Keys.NumeralNumber.Add({0, 1000, 0, 1000});
    engine.BeginMotion();
    // A quarter of the way through the keys the numerator is 25 of 100, which shows 25 of the
    // gauge's 100 columns, and the number is 250, which needs three digit sprites.
    engine.SetMotionTime(250);
    Frame();
    EXPECT_EQ(sprites.Sprite(8000).area, (std::array<int32_t, 4>{0, 0, 25, 10}));
    EXPECT_EQ(Part(2).GetNumeralSprite(1)->Number, 250);
    EXPECT_EQ(sprites.sprites.size(), 4u) << "the gauge and three glyphs";
}

} // namespace
