// The motion phase: end time, the clock the game drives, keys applied and sounds played.
#include "GuiEngineHarness.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// Drives the engine through whole motions: keys and sounds are added first, BeginMotion fixes the
// end time, SetMotionTime moves the clock, and a frame applies the keys and plays the sounds that
// are due. EndMotion then clears the keys and leaves the parts at the values last applied.
class MotionTest : public GuiEngineTest {};

TEST_F(MotionTest, WithoutKeysOrSoundsTheMotionEndsAtOnce) {
    engine.BeginMotion();
    EXPECT_EQ(engine.State(), EngineState::Motion);
    EXPECT_EQ(engine.GetMotionEndTime(), 0);
    EXPECT_FALSE(engine.IsMotion());
}

// Only the upper end is clamped: 5000 becomes 1000, but -30 is kept. Part 2's key ended at 400, so
// at 500 its alpha already has the end value 0.
TEST_F(MotionTest, TheClockIsClampedToTheEndButNotBelowAndKeysApply) {
    Part(1).Keys.X.Add({0, 100, 0, 1000});
    Part(1).Keys.Y.Add({50, 50, 0, 1000});
    Part(2).Keys.Alpha.Add({255, 0, 200, 400});
    engine.BeginMotion();
    EXPECT_EQ(engine.GetMotionEndTime(), 1000);
    engine.SetMotionTime(500);
    EXPECT_TRUE(engine.IsMotion());
    Frame();
    EXPECT_EQ(Part(1).X, 50);
    EXPECT_EQ(Part(2).Alpha, 0);
    engine.SetMotionTime(-30);
    EXPECT_EQ(engine.GetMotionTime(), -30);
    engine.SetMotionTime(5000);
    EXPECT_EQ(engine.GetMotionTime(), 1000);
    EXPECT_FALSE(engine.IsMotion());
    // Applies the keys at time 1000, so that X is 100 before EndMotion discards them.
    Frame();
    engine.EndMotion();
    EXPECT_EQ(Part(1).X, 100);
    EXPECT_TRUE(Part(1).Keys.X.IsEmpty());
    EXPECT_EQ(engine.GetMotionEndTime(), 0);
    // Outside a motion the time is only stored, clamped to the end time 0.
    engine.SetMotionTime(50);
    EXPECT_EQ(engine.GetMotionTime(), 0);
}

// The sound at 500 outlasts the key that ends at 100, so it sets the end time. It is prepared at
// BeginMotion, stays silent in the frame at time 0 and plays in the first frame after the clock
// passes 500, not again in the next.
TEST_F(MotionTest, ALateSoundLengthensTheMotionAndPlaysOnceWhenPassed) {
    Part(1).Keys.X.Add({0, 10, 0, 100});
    List().AddMotionSound(33, 500);
    engine.BeginMotion();
    EXPECT_EQ(engine.GetMotionEndTime(), 500);
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 33"));
    Frame();
    engine.SetMotionTime(2000);
    Frame();
    Frame();
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 33", "Play 1000"));
    engine.EndMotion();
    EXPECT_EQ(engine.Bindings().sounds.State(0), SoundSlotState::ReleaseAfterPlay);
}

TEST_F(MotionTest, CGKeysChangeTheShownSlotsCG) {
    // CG 14 is not made, since the key's end number is exclusive and 13 is the last one shown.
    for (int32_t cg = 10; cg <= 13; ++cg)
        MakeCG(cg, 20, 20);
    ShowCG(1, 10);
    Part(1).Keys.CG.Add({10, 14, 0, 400});
    engine.BeginMotion();
    engine.SetMotionTime(250);
    Frame();
    EXPECT_EQ(Part(1).GetCGSprite(1)->CGNumber(), 12);
    engine.SetMotionTime(400);
    Frame();
    EXPECT_EQ(Part(1).GetCGSprite(1)->CGNumber(), 13);
}

TEST_F(MotionTest, VibrationMovesPartsInStepAndStopsAtTheEnd) {
    MakeCG(1, 10, 10);
    for (int32_t number : {1, 2}) {
        ShowCG(number, 1);
        Part(number).Keys.VibrationWidth.Add({40, 0, 0, 1000});
        Part(number).Keys.VibrationHeight.Add({40, 0, 0, 1000});
    }
    engine.BeginMotion();
    engine.SetMotionTime(100);
    Frame();
    EXPECT_EQ(Part(1).VibrationOffsetX(), Part(2).VibrationOffsetX());
    // Part 1 has X 0 and no parent, so its absolute position is the vibration offset alone.
    EXPECT_EQ(Part(1).GetAbsoluteX(), Part(1).VibrationOffsetX());
    engine.EndMotion();
    EXPECT_EQ(Part(1).VibrationOffsetX(), 0);
    EXPECT_EQ(Part(1).VibrationOffsetY(), 0);
}

} // namespace
