// The pool of sound numbers: lending, deferred release and the motion's sounds.
#include "FakeEngines.h"
#include "MotionSoundPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// Each test lends numbers from a pool bound to a fake library that records its calls as text. A
// test ends a sound by clearing sounds.playing, then reads the outcome from sounds.calls and
// pool.State, which takes an index from 0, not a sound number.
class SoundSlotPoolTest : public ::testing::Test {
  protected:
    SoundSlotPoolTest() { sounds.Fill(pool.Api()); }

    // Declared before the pool, so the library is destroyed after the pool bound to it.
    FakeSoundLibrary sounds;
    SoundSlotPool pool;
};

TEST_F(SoundSlotPoolTest, LendsTheLowestFreeNumberUntilAllAreTaken) {
    std::vector<SoundSlot*> slots;
    for (int i = 0; i < SoundSlotPool::Size; ++i)
        slots.push_back(pool.Allocate());
    EXPECT_EQ(slots.front()->SoundNumber(), 1000);
    EXPECT_EQ(slots.back()->SoundNumber(), 1255);
    EXPECT_EQ(pool.Allocate(), nullptr);
    FreeSoundSlot(slots[7]);
    SoundSlot* again = pool.Allocate();
    EXPECT_EQ(again->SoundNumber(), 1007);
    delete again;
    for (SoundSlot* slot : slots)
        delete slot;
}

TEST_F(SoundSlotPoolTest, ASoundStillPlayingIsReleasedOnlyAfterItEnds) {
    SoundSlot* slot = pool.Allocate();
    ASSERT_TRUE(slot->Play());
    FreeSoundSlot(slot);
    EXPECT_EQ(pool.State(0), SoundSlotState::ReleaseAfterPlay);
    SoundSlot* next = pool.Allocate();
    EXPECT_EQ(next->SoundNumber(), 1001);
    // The sound ends here, but index 0 is released inside the next Allocate, which stops and
    // unprepares it before lending 1000 again.
    sounds.playing.clear();
    sounds.calls.clear();
    SoundSlot* reused = pool.Allocate();
    EXPECT_EQ(reused->SoundNumber(), 1000);
    EXPECT_THAT(sounds.calls, ElementsAre("Stop 1000", "Unprepare 1000"));
    delete next;
    delete reused;
}

TEST_F(SoundSlotPoolTest, FreeingANumberOutsideThePoolDoesNothing) {
    // Free takes an index, 0 to 255, so these two lie just outside either end.
    pool.Free(-1);
    pool.Free(256);
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(SoundSlotPoolTest, WithoutTheLibraryNothingIsCalledAndNothingPlays) {
    SoundSlotPool unbound;
    SoundSlot* slot = unbound.Allocate();
    unbound.Prepare(*slot, 5);
    EXPECT_FALSE(slot->Play());
    FreeSoundSlot(slot);
    EXPECT_EQ(unbound.State(0), SoundSlotState::Free);
}

TEST_F(SoundSlotPoolTest, MotionSoundsPlayOnceWhenDueAndRetryAFailedStart) {
    IntKeyList keys;
    keys.Add({7, 7, 500, 500});
    MotionSoundPlayer player(pool);
    player.Prepare(keys);
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 7"));
    // A failed start leaves Played false, so the second PlayDue tries again and the third does
    // not: two Play calls in all.
    sounds.playStarts = false;
    player.PlayDue(2000);
    EXPECT_FALSE(player.Entries()[0].Played);
    sounds.playStarts = true;
    player.PlayDue(2000);
    player.PlayDue(2100);
    EXPECT_THAT(sounds.calls, ElementsAre("Prepare 1000 7", "Play 1000", "Play 1000"));
    player.Clear();
    EXPECT_EQ(pool.State(0), SoundSlotState::ReleaseAfterPlay);
}

} // namespace
