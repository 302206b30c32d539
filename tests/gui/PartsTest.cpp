// Parts on the fake sprite engine: the shown slot, the parent chain, anchors and the list.
#include "GuiEngineHarness.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Checks how a part's own fields, its parents and its sprite slots decide what the sprite engine
// is told to draw. Part creates a part on first use, while FindParts only looks one up. Changes to
// fields reach the sprites at the next Frame, so the tests set fields, run a frame and then read
// the fake sprites.
class PartsTest : public GuiEngineTest {
  protected:
    PartsTest() { MakeCG(1, 100, 50); }
};

TEST_F(PartsTest, ANewPartShowsNothing) {
    CParts& part = Part(7);
    for (int32_t state = 1; state <= 3; ++state)
        EXPECT_EQ(part.GetShownState(state), 1);
    Frame();
    EXPECT_THAT(sprites.sprites, IsEmpty());
    EXPECT_EQ(part.Z, 1);
    // Part numbers start at 1, so for 0 and below no part is created.
    EXPECT_EQ(List().GetParts(0), nullptr);
    EXPECT_EQ(List().GetParts(-3), nullptr);
}

// State 3 falls back to 2 and then to 1, so adding a sprite for state 2 changes what state 3
// shows. The slots are 0 to 3; other numbers give null.
TEST_F(PartsTest, AMissingStateSpriteFallsBackToOnCursorThenNormal) {
    const int32_t normal = ShowCG(1, 1, 1);
    EXPECT_EQ(Part(1).GetShownState(2), 1);
    EXPECT_EQ(Part(1).GetShownState(3), 1);
    const int32_t onCursor = ShowCG(1, 1, 2);
    EXPECT_EQ(Part(1).GetShownState(3), 2);
    EXPECT_EQ(Part(1).GetCGSprite(4), nullptr);
    EXPECT_EQ(Part(1).GetCGSprite(-1), nullptr);
    Frame();
    EXPECT_THAT(sprites.Shown(), ElementsAre(normal));
    EXPECT_NE(onCursor, normal);
}

// Positions and depths add up: x is 10 + 5, and z is 3 + 1 because a new part has Z 1. Alphas
// multiply as fractions of 255, so 128 under 128 gives 64.
TEST_F(PartsTest, TheChainComposesPositionDepthAlphaAndMagnification) {
    CParts& parent = Part(1);
    parent.X = 10;
    parent.Y = 20;
    parent.Z = 3;
    parent.Alpha = 128;
    CParts& child = Part(2);
    child.ParentPartsNumber = 1;
    child.X = 5;
    child.Y = 5;
    child.Alpha = 128;
    const int32_t sprite = ShowCG(2, 1);
    Frame();
    EXPECT_EQ(sprites.Sprite(sprite).x, 15);
    EXPECT_EQ(sprites.Sprite(sprite).y, 25);
    EXPECT_EQ(sprites.Sprite(sprite).z, 4);
    EXPECT_EQ(sprites.Sprite(sprite).alpha, 64);
    EXPECT_TRUE(sprites.Sprite(sprite).show);

    // A negative product of magnifications reaches the sprite as 0: the quad shrinks
    // to its anchor point.
    parent.MagX = -1.0f;
    child.MagX = 2.0f;
    Frame();
    const FakeSprite& placed = sprites.Sprite(sprite);
    EXPECT_EQ(placed.transformMode, 1);
    EXPECT_FLOAT_EQ(placed.quad[0], placed.quad[6]);

    parent.Show = false;
    Frame();
    EXPECT_FALSE(sprites.Sprite(sprite).show);
}

TEST_F(PartsTest, AnUnknownParentIsCreatedWithItsDefaults) {
    Part(2).ParentPartsNumber = 9;
    ShowCG(2, 1);
    Frame();
    ASSERT_NE(List().FindParts(9), nullptr);
    EXPECT_TRUE(List().FindParts(9)->Show);
    EXPECT_EQ(List().FindParts(9)->Alpha, 255);
}

// The second argument is the parent to be set. Part 1 under 3 is refused because 3 leads through 2
// back to 1; part 4 is not in that chain. Parent 0 means none and closes nothing.
TEST_F(PartsTest, AParentThatWouldCloseACycleIsRecognised) {
    Part(2).ParentPartsNumber = 1;
    Part(3).ParentPartsNumber = 2;
    EXPECT_TRUE(List().WouldCloseCycle(1, 1));
    EXPECT_TRUE(List().WouldCloseCycle(1, 3));
    EXPECT_FALSE(List().WouldCloseCycle(4, 3));
    EXPECT_FALSE(List().WouldCloseCycle(1, 0));
}

TEST_F(PartsTest, TheAnchorModePlacesTheTopLeftCorner) {
    // Odd sizes show that halves are truncated: 101 / 2 is 50 and 51 / 2 is 25, so mode 5 puts the
    // corner at 50, 75. Modes outside 1 to 9 act like mode 1.
    MakeCG(2, 101, 51);
    struct Case {
        int32_t mode, x, y;
    } cases[] = {{1, 100, 100}, {2, 50, 100}, {3, -1, 100}, {5, 50, 75}, {6, -1, 75}, {9, -1, 49}, {0, 100, 100}, {10, 100, 100}};
    const int32_t sprite = ShowCG(1, 2);
    Part(1).X = 100;
    Part(1).Y = 100;
    for (const Case& c : cases) {
        Part(1).OriginPosMode = c.mode;
        Frame();
        EXPECT_EQ(sprites.Sprite(sprite).x, c.x) << c.mode;
        EXPECT_EQ(sprites.Sprite(sprite).y, c.y) << c.mode;
    }
}

TEST_F(PartsTest, MessageWindowLinkedPartsShowOnlyWithTheWindow) {
    Part(1).MessageWindowShowLink = true;
    const int32_t sprite = ShowCG(1, 1);
    Frame(16, false);
    EXPECT_FALSE(sprites.Sprite(sprite).show);
    Frame(16, true);
    EXPECT_TRUE(sprites.Sprite(sprite).show);
}

TEST_F(PartsTest, TheAlphaClipperIsTheNormalSpriteOfTheNamedPart) {
    const int32_t clipped = ShowCG(2, 1);
    Part(2).AlphaClipperPartsNumber = 1;
    // Part 1 has no sprite yet, so the clipper stays at -1 until a later frame finds one.
    Frame();
    EXPECT_EQ(sprites.Sprite(clipped).clipper, -1);
    const int32_t clipper = ShowCG(1, 1);
    Frame();
    EXPECT_EQ(sprites.Sprite(clipped).clipper, clipper);
}

// The two numbers lie on either side of the limit: 999999999 is released with its sprite,
// 1000000000 is kept.
TEST_F(PartsTest, SystemPartsSurviveReleasingTheOthers) {
    ShowCG(999999999, 1);
    Part(1000000000);
    Part(5);
    List().ReleaseAllPartsWithoutSystem();
    EXPECT_EQ(List().Count(), 1u);
    EXPECT_NE(List().FindParts(1000000000), nullptr);
    EXPECT_THAT(sprites.sprites, IsEmpty());
    // Releasing a part that does not exist must not create it.
    List().ReleaseParts(77);
    EXPECT_EQ(List().FindParts(77), nullptr);
}

} // namespace
