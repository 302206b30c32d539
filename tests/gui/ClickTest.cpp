// The click phase on the fake sprite engine: presses, clicks, misses, groups and links.
#include "GuiEngineHarness.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Plays mouse input through the engine frame by frame and checks which part is pressed or clicked,
// which state it shows and which sounds are heard. A test sets up its parts, opens the phase with
// StartClick and then moves the cursor with the button up or down. State 1 is normal, 2 is under
// the cursor and 3 is pressed. The clicked number can be read until EndClick sets it back to 0.
// Sounds are checked through the fake library's log, where the numbers from 1000 are the prepared
// slots and not the sound numbers set on the parts.
class ClickTest : public GuiEngineTest {
  protected:
    ClickTest() { MakeCG(1, 100, 100); }
    // A clickable part with a 100 x 100 CG at (x, y) in its normal slot.
    CParts& Button(int32_t number, int32_t x, int32_t y) {
        ShowCG(number, 1);
        CParts& part = Part(number);
        part.X = x;
        part.Y = y;
        part.Clickable = true;
        return part;
    }
    void StartClick() {
        // One frame runs before the phase opens, so the phase begins on parts that have already
        // been updated.
        Frame();
        engine.BeginClick();
    }
    std::vector<std::string> Plays() const {
        std::vector<std::string> plays;
        // Finding the word at position 0 makes this a prefix test; the Prepare and Unprepare lines
        // are left out and the order of the rest is kept.
        for (const std::string& call : sounds.calls)
            if (call.rfind("Play", 0) == 0 || call.rfind("Stop", 0) == 0) plays.push_back(call);
        return plays;
    }
};

TEST_F(ClickTest, PressAndReleaseOverAPartClicksItWithBothSounds) {
    CParts& part = Button(5, 0, 0);
    part.OnCursorSoundNumber = 21;
    part.ClickSoundNumber = 20;
    StartClick();
    // Slots are handed out in the order of preparing: the cursor sound 21 gets 1000 and the click
    // sound 20 gets 1001.
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 21", "Prepare 1001 20"));
    MoveTo(10, 10, true);
    EXPECT_EQ(engine.PressedPartsNumber(), 5);
    EXPECT_EQ(part.CurrentState(), 3);
    sounds.calls.clear();
    MoveTo(10, 10, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 5);
    EXPECT_EQ(part.CurrentState(), 2);
    // The click sound comes first; the cursor sound is then stopped and started again as the part
    // goes from state 3 back to 2.
    EXPECT_THAT(Plays(), ElementsAre("Play 1001", "Stop 1000", "Play 1000"));
    engine.EndClick();
    EXPECT_EQ(engine.GetClickPartsNumber(), 0);
}

TEST_F(ClickTest, APressReleasedElsewhereIsDroppedButOneBroughtBackClicks) {
    Button(5, 0, 0);
    engine.SetClickMissSoundNumber(9);
    StartClick();
    MoveTo(10, 10, true);
    MoveTo(300, 300, true);
    // The press still belongs to part 5 while the cursor is away, although its state is back to 1.
    // This is what lets a press that is brought back click.
    EXPECT_EQ(engine.PressedPartsNumber(), 5);
    EXPECT_EQ(Part(5).CurrentState(), 1);
    MoveTo(300, 300, false);
    EXPECT_EQ(engine.PressedPartsNumber(), 0);
    EXPECT_EQ(engine.GetClickPartsNumber(), 0);
    EXPECT_THAT(Plays(), IsEmpty()) << "the press began on a part: no miss sound";

    MoveTo(10, 10, true);
    MoveTo(300, 300, true);
    MoveTo(10, 10, true);
    MoveTo(10, 10, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 5);
}

TEST_F(ClickTest, TheLowerNumberTakesAPressOverOverlappingParts) {
    Button(5, 50, 50);
    Button(3, 0, 0);
    StartClick();
    // The point lies in both parts: part 3 covers 0 to 99 and part 5 covers 50 to 149 on each
    // axis.
    MoveTo(60, 60, true);
    EXPECT_EQ(Part(3).CurrentState(), 3);
    EXPECT_EQ(Part(5).CurrentState(), 2);
    MoveTo(60, 60, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 3);
    // After a click no part takes another press in this phase.
    MoveTo(160, 160, true);
    MoveTo(160, 160, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 3);
}

TEST_F(ClickTest, AButtonHeldAtTheStartMustBeReleasedFirst) {
    Button(5, 0, 0);
    sprites.button = true;
    StartClick();
    MoveTo(10, 10, true);
    // A second held frame changes nothing, because the button must be seen up within the phase
    // before a press can count.
    MoveTo(10, 10, true);
    EXPECT_EQ(engine.PressedPartsNumber(), 0);
    MoveTo(10, 10, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 0);
    MoveTo(10, 10, true);
    EXPECT_EQ(engine.PressedPartsNumber(), 5);
}

TEST_F(ClickTest, APressBegunOnNoPartClicksNothingAndPlaysTheMissSound) {
    Button(5, 0, 0);
    engine.SetClickMissSoundNumber(9);
    StartClick();
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 9"));
    MoveTo(300, 300, true);
    // -1 marks a press that began on no part, as distinct from 0, which means no press is going
    // on.
    EXPECT_EQ(engine.PressedPartsNumber(), -1);
    // Moving onto the part with the button still down does not hand the press over to it.
    MoveTo(10, 10, true);
    MoveTo(10, 10, false);
    EXPECT_EQ(engine.GetClickPartsNumber(), 0);
    EXPECT_EQ(engine.PressedPartsNumber(), 0);
    EXPECT_THAT(Plays(), ElementsAre("Play 1000"));

    // The miss sound is cleared by EndClick: the next phase prepares none.
    engine.EndClick();
    sounds.calls.clear();
    engine.BeginClick();
    EXPECT_THAT(sounds.calls, IsEmpty());
}

TEST_F(ClickTest, GroupsDecideWhoIsPressedAndWhoOnlyShowsTheCursor) {
    Button(5, 0, 0).GroupNumber = 2;
    engine.Bindings().groups.GetGroupSetting(2).DecideClick = false;
    StartClick();
    MoveTo(10, 10, true);
    EXPECT_EQ(Part(5).CurrentState(), 2);
    // With DecideClick off the part still shows state 2, but the press is treated as begun on no
    // part.
    EXPECT_EQ(engine.PressedPartsNumber(), -1);
    engine.Bindings().groups.GetGroupSetting(2).DecideOnCursor = false;
    MoveTo(10, 10, false);
    EXPECT_EQ(Part(5).CurrentState(), 1);
}

TEST_F(ClickTest, AHiddenClickablePartCanStillBeClicked) {
    Button(5, 0, 0).Show = false;
    StartClick();
    MoveTo(10, 10, true);
    MoveTo(10, 10, false);
    // The fake's hit test looks at position and size and not at the show flag, so the hidden
    // sprite still receives the cursor.
    EXPECT_EQ(engine.GetClickPartsNumber(), 5);
    EXPECT_THAT(sprites.Shown(), IsEmpty());
}

TEST_F(ClickTest, AChildShowsTheSlotOfItsRootsState) {
    Button(1, 0, 0);
    CParts& child = Part(2);
    child.ParentPartsNumber = 1;
    ShowCG(2, 1, 1);
    const int32_t childOnCursor = ShowCG(2, 1, 2);
    // Placed away from the cursor at x 10, so the child's change of slot can come only from its
    // root.
    child.X = 500;
    StartClick();
    MoveTo(10, 10, false);
    EXPECT_TRUE(sprites.Sprite(childOnCursor).show);
    // The child keeps its own state 1 even while the sprite of its state 2 slot is shown.
    EXPECT_EQ(child.CurrentState(), 1);
}

TEST_F(ClickTest, ALinkedPartFadesInWhileItsPartIsUnderTheCursorAndOutAfter) {
    Button(1, 0, 0);
    const int32_t linked = ShowCG(2, 1);
    Part(2).OnCursorShowLinkPartsNumber = 1;
    Part(2).X = 300;
    StartClick();
    EXPECT_FALSE(sprites.Sprite(linked).show);
    sprites.mouseX = sprites.mouseY = 10;
    std::vector<int32_t> alphas;
    for (int i = 0; i < 3; ++i) {
        Frame(50);
        alphas.push_back(sprites.Sprite(linked).alpha);
        EXPECT_TRUE(sprites.Sprite(linked).show);
    }
    sprites.mouseX = sprites.mouseY = 200;
    for (int i = 0; i < 3; ++i) {
        Frame(50);
        alphas.push_back(sprites.Sprite(linked).alpha);
    }
    // The frame in which the cursor arrives or leaves still has the old alpha. Each further 50 ms
    // is half the fade: 127 of 255 with the fraction cut, then 255, and on the way out 255 - 127 =
    // 128, then 0.
    EXPECT_THAT(alphas, ElementsAre(0, 127, 255, 255, 128, 0));
    EXPECT_FALSE(sprites.Sprite(linked).show);

    // Outside click frames a linked part is hidden whatever its alpha.
    sprites.mouseX = sprites.mouseY = 10;
    Frame(200);
    engine.EndClick();
    Frame();
    EXPECT_FALSE(sprites.Sprite(linked).show);
}

TEST_F(ClickTest, PhasesChangeOnlyFromWhereTheyMay) {
    engine.EndClick();
    engine.EndMotion();
    EXPECT_EQ(engine.State(), EngineState::Normal);
    engine.BeginClick();
    engine.BeginMotion();
    // A phase can begin only from Normal, so BeginMotion during the click phase is ignored, as
    // BeginClick is during motion below.
    EXPECT_EQ(engine.State(), EngineState::Click);
    engine.EndClick();
    engine.BeginMotion();
    engine.BeginClick();
    EXPECT_EQ(engine.State(), EngineState::Motion);
}

} // namespace
