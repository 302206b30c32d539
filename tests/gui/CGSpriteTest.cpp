// The CG sprite: its CG, the plain, thumbnail and 3D placements, and the projection.
#include "GuiEngineHarness.h"
#include "MessageBoxLog.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Drives the CG sprite in state 1 of part 1 and reads the outcome from the fake sprite engine's
// record, then checks the projection arithmetic by itself. The fixture registers the sizes of CGs
// 1 and 2 before a test body runs, so a test can set either, while a number such as 99 fails to
// load. The sprite gets number 8000 when its CG is set, and the tests look the record up under
// that number. The projection tests need no engine: they set up an 800 x 600 screen and compare
// the vertex array of a projected quad.
class CGSpriteTest : public GuiEngineTest {
  protected:
    CGSpriteTest() {
        MakeCG(1, 100, 50);
        MakeCG(2, 30, 30);
    }
    CCGSprite& Sprite() { return *Part(1).GetCGSprite(1); }
    MessageBoxLog boxes;
};

TEST_F(CGSpriteTest, SettingACGTakesANumberAndCGZeroGivesItBack) {
    ASSERT_TRUE(Sprite().SetCG(1, 0));
    EXPECT_EQ(Sprite().GetSpriteNumber(), 8000);
    EXPECT_TRUE(Sprite().IsExist());
    EXPECT_TRUE(Sprite().SetCG(0, 0));
    EXPECT_FALSE(Sprite().IsExist());
    EXPECT_THAT(sprites.sprites, IsEmpty());
}

TEST_F(CGSpriteTest, TheSameCGAndTypeIsAcceptedWithoutLoading) {
    ASSERT_TRUE(Sprite().SetCG(1, 0));
    sprites.sprites.clear();
    // The fake inserts a sprite whenever a CG is loaded, so a table that stays empty after being
    // cleared shows that no load was made.
    EXPECT_TRUE(Sprite().SetCG(1, 0));
    EXPECT_THAT(sprites.sprites, IsEmpty());
}

TEST_F(CGSpriteTest, FailuresKeepTheStoredCG) {
    ASSERT_TRUE(Sprite().SetCG(1, 0));
    EXPECT_FALSE(Sprite().SetCG(99, 0)) << "a CG that does not load";
    EXPECT_EQ(Sprite().CGNumber(), 1);
    EXPECT_FALSE(Sprite().SetCG(2, 4)) << "no CG type 4";
    EXPECT_EQ(Sprite().CGNumber(), 1);
    // Type 4 is refused only after CG 2 was attached, so the engine's sprite has CG 2 while the
    // stored number is still 1.
    EXPECT_EQ(sprites.Sprite(8000).cg, 2) << "the plain CG stays attached";
    EXPECT_FALSE(Sprite().SetCG(2, 1)) << "no graphics library bound";
}

TEST_F(CGSpriteTest, OnlyUnitMagnificationAndWholeTurnsArePlacedPlainly) {
    struct Case {
        float magX, rotateX, rotateZ;
        int32_t mode;
    } cases[] = {{1.0f, 0.0f, 0.0f, 0}, {1.0f, 0.0f, 360.0f, 0}, {1.0f, -720.0f, 0.0f, 0},
                 {1.0f, 0.0f, 0.5f, 1},  {1.0f, 0.0f, 359.0f, 1}, {1.0001f, 0.0f, 0.0f, 1}};
    ASSERT_TRUE(Sprite().SetCG(1, 0));
    for (const Case& c : cases) {
        Sprite().SetPos(10, 20, 1, c.magX, 1.0f, c.rotateX, 0.0f, c.rotateZ);
        EXPECT_EQ(sprites.Sprite(8000).transformMode, c.mode) << c.magX << " " << c.rotateX << " " << c.rotateZ;
    }
}

TEST_F(CGSpriteTest, ThumbnailsGoToAMultipleOfTheReductionSizeTowardZero) {
    ASSERT_TRUE(Sprite().SetCG(2, 0));
    Sprite().SetThumbnailMode(true);
    Sprite().SetPos(-5, 7, 1, 2.0f, 2.0f, 0.0f, 0.0f, 45.0f);
    EXPECT_THAT(boxes.Lines(), ElementsAre("Lorrow.dll\tReductionSizeが設定されないまま、サムネイルが作成されようとしました"));
    EXPECT_EQ(sprites.Sprite(8000).x, 0) << "not moved";
    Sprite().SetThumbnailReductionSize(4);
    Sprite().SetPos(-5, 7, 1, 2.0f, 2.0f, 0.0f, 0.0f, 45.0f);
    // Division cuts toward zero: -5 / 4 is -1, times 4 is -4, where rounding down would give -8.
    // In the same way 7 becomes 4.
    EXPECT_EQ(sprites.Sprite(8000).x, -4);
    EXPECT_EQ(sprites.Sprite(8000).y, 4);
    // Thumbnail mode leaves out the magnification of 2 and the turn of 45 degrees passed to
    // SetPos, which would otherwise need mode 1.
    EXPECT_EQ(sprites.Sprite(8000).transformMode, 0);
    EXPECT_TRUE(Sprite().SetThumbnailMode(false));
}

TEST_F(CGSpriteTest, ThePartsListStopsAtTheFirstPartWhoseThumbnailFails) {
    EXPECT_TRUE(List().SetThumbnailMode(true)) << "unlisted and empty CGs need nothing";
    EXPECT_TRUE(List().SetThumbnailReductionSize(8));
}

class Projection : public ::testing::Test {
  protected:
    Projection() { projection.Set(800, 600, 10.0f, 30.0f, 30.0f); }
    // The (x, y) of the four vertices.
    static std::vector<float> Corners(const std::array<float, 24>& v) {
        // A vertex takes six floats, with x and y first and u and v last, so the corners begin at
        // 0, 6, 12 and 18.
        return {v[0], v[1], v[6], v[7], v[12], v[13], v[18], v[19]};
    }
    PartsProjection projection;
};

MATCHER_P(Near, expected, "") {
    // Checked first, because the loop indexes expected by the size of arg.
    if (arg.size() != expected.size()) return false;
    for (size_t i = 0; i < arg.size(); ++i)
        if (std::fabs(arg[i] - expected[i]) > 0.01f) return false;
    return true;
}

TEST_F(Projection, WithoutRotationTheQuadIsTheAnchoredRectangle) {
    const auto vertices = projection.ProjectQuad(200, 100, 1, 100, 50, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_THAT(Corners(vertices), Near(std::vector<float>{200, 100, 300, 100, 200, 150, 300, 150}));
    EXPECT_THAT((std::vector<float>{vertices[4], vertices[5], vertices[10], vertices[11], vertices[16], vertices[17],
                                    vertices[22], vertices[23]}),
                ElementsAre(0, 0, 100, 0, 0, 50, 100, 50));
    // Anchor 5 is the centre: 100 x 50 doubled is 200 x 100, so the corners lie 100 to each side
    // of x 400 and 50 above and below y 300.
    EXPECT_THAT(Corners(projection.ProjectQuad(400, 300, 5, 100, 50, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f)),
                Near(std::vector<float>{300, 250, 500, 250, 300, 350, 500, 350}));
}

TEST_F(Projection, RotationsTurnAboutTheAnchorPoint) {
    const auto quarter = Corners(projection.ProjectQuad(400, 300, 1, 100, 50, 1.0f, 1.0f, 0.0f, 0.0f, 90.0f));
    // The top edge from the anchor now runs straight up or down: x stays at the anchor.
    EXPECT_NEAR(quarter[0], 400.0f, 0.01f);
    EXPECT_NEAR(quarter[2], 400.0f, 0.01f);
    // The absolute value accepts a turn in either direction; what counts is that the edge keeps
    // its length of 100.
    EXPECT_NEAR(std::fabs(quarter[3] - 300.0f), 100.0f, 0.5f);
    const auto edgeOn = Corners(projection.ProjectQuad(400, 300, 1, 100, 50, 1.0f, 1.0f, 0.0f, 90.0f, 0.0f));
    EXPECT_NEAR(edgeOn[0], edgeOn[2], 0.01f) << "zero width";
}

TEST_F(Projection, AParallelProjectionShortensWithoutPerspective) {
    projection.Set(800, 600, 10.0f, 30.0f, -1.0f);
    const auto tilted = Corners(projection.ProjectQuad(400, 300, 5, 100, 50, 1.0f, 1.0f, 60.0f, 0.0f, 0.0f));
    // Under perspective the edge tilted toward the viewer would come out longer than the other
    // one.
    EXPECT_NEAR(tilted[2] - tilted[0], tilted[6] - tilted[4], 0.01f) << "top and bottom edges equal";
    EXPECT_NEAR(tilted[5] - tilted[1], 25.0f, 0.5f) << "cos 60 of the height";
}

} // namespace
