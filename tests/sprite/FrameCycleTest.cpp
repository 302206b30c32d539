// The frame cycle of the engine object with the host's clock and the sleep in the test's
// hands: frame skip, the regulator, the frame counter and the order sprites reach the compositor.
#include "CPRAX.h"
#include "CTimer.h"
#include "EngineModules.h"
#include "FakeHost.h"
#include "FramePacingFakes.h"
#include "MessageBoxLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the engine's frame cycle on a clock that moves only by hand and checks what comes out:
// sprites drawn, presentations, sleeps and the copied back scene. The pacing pieces are tried
// alone first, then through the engine, where Update either skips the frame or renders, presents
// and sleeps. This compositor stands in for the real one and records sprite numbers instead of
// drawing. The fixture installs it after Init and releases the engine after each test, so a test
// must leave the engine with a single reference to give back.
class RecordingCompositor final : public SpriteCompositor {
  public:
    // Copies the sprite numbers during the call, so a test can still compare them after the scene
    // has changed or a record has been deleted.
    void RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target, const SpriteRect& rect,
                          int64_t& opaque, int64_t& blended) override {
        // Holds the latest call alone. A transition frame renders twice, so its tests read
        // `renders` instead.
        order.clear();
        for (const SpriteRecord* sprite : sprites)
            order.push_back(sprite->number);
        targetRect = rect;
        renders.push_back({target, order});
        // Two different made-up counts, so that a test can tell whether they reach the layer and
        // whether they were swapped on the way.
        opaque = 11;
        blended = 22;
    }
    std::vector<int32_t> order;
    SpriteRect targetRect{};
    // The target is kept for comparing addresses only; no reference is added to it.
    struct Render {
        ISurface* target;
        std::vector<int32_t> order;
    };
    std::vector<Render> renders; // every call, in order
};

// --- The pieces on their own ---

TEST(FrameRegulator, MovesTheExtraSleepByOneAtTheEndOfEachWindow) {
    // The count is set by hand instead of running that many frames. The rate is rounded down: over
    // 3000 ms, 272 frames make 90 and leave the sleep alone, while 273 make 91 and raise it; 179
    // make 59 and lower it, while 180 make 60 and do not.
    struct Case {
        int32_t framesInWindow;
        uint32_t sleepBefore;
        uint32_t sleepAfter;
    };
    const Case cases[] = {
        {300, 0, 1}, {273, 4, 5},            // above 90 per second
        {150, 1, 0}, {179, 3, 2}, {150, 0, 0}, // below 60, never below 0
        {180, 2, 2}, {270, 2, 2}, {272, 2, 2}, // 60 to 90 (272 frames make 90)
    };
    for (const Case& c : cases) {
        FakeTimer timer;
        RecordingSleep sleep;
        FrameRegulator regulator;
        regulator.extraSleep = c.sleepBefore;
        regulator.Reset(&timer);
        regulator.frameCount = c.framesInWindow;
        // One millisecond short of the 3000 ms window, so this call must sleep the old value and
        // decide nothing.
        timer.now += 2999;
        regulator.Regulate(&timer, sleep);
        EXPECT_EQ(regulator.extraSleep, c.sleepBefore) << "inside the window nothing moves";
        timer.now += 1;
        regulator.Regulate(&timer, sleep);
        EXPECT_EQ(regulator.extraSleep, c.sleepAfter) << c.framesInWindow;
        // The second entry shows that the adjusted sleep already applies in the call that closes
        // the window. A sleep of 0 is passed on as well, as the case {150, 0, 0} records two
        // zeros.
        EXPECT_THAT(sleep.sleeps, ElementsAre(c.sleepBefore, c.sleepAfter));
        EXPECT_EQ(regulator.frameCount, 0) << "a new window begins";
        EXPECT_EQ(regulator.windowStart, timer.now);
    }
}

// The first half lets 10 seconds pass while switched off, long enough to close a window, and
// expects no sleep call at all, not even one of 0. The second half checks the elapsed time across
// the clock's wrap.
TEST(FrameRegulator, SwitchedOffItNeitherSleepsNorForgetsItsSleep) {
    FakeTimer timer;
    RecordingSleep sleep;
    FrameRegulator regulator;
    regulator.extraSleep = 7;
    regulator.overFrameRateSleep = false;
    timer.now += 10000;
    regulator.Regulate(&timer, sleep);
    EXPECT_THAT(sleep.sleeps, IsEmpty());
    EXPECT_EQ(regulator.extraSleep, 7u);
    // The clock's 32-bit wrap does not open a window early.
    regulator.overFrameRateSleep = true;
    // Unsigned subtraction gives 0x00000100 - 0xFFFFFF00 = 0x200, well inside the window, so the
    // window's start must stay where it was.
    timer.now = 0xFFFFFF00u;
    regulator.Reset(&timer);
    timer.now = 0x00000100u; // 512 ms later
    regulator.Regulate(&timer, sleep);
    EXPECT_EQ(regulator.windowStart, 0xFFFFFF00u);
}

// Skipping needs the read-message flag or Ctrl, the switch on and no invalidation. The last case
// sets both triggers and is still drawn in full, because invalidation overrides them.
TEST(MessageSkipFrameSkip, SkipsNineOfTenWhileTheConditionHoldsAndKeepsItsPlace) {
    struct Case {
        bool readMessageSkipping, ctrlHeld, frameSkipOn, invalidated;
        int drawnOfTwenty;
    };
    const Case cases[] = {
        {true, false, true, false, 2},  {false, true, true, false, 2},  {false, false, true, false, 20},
        {true, false, false, false, 20}, {true, true, true, true, 20},
    };
    for (const Case& c : cases) {
        FakeKeyState keys;
        keys.ctrlHeld = c.ctrlHeld;
        MessageSkipFrameSkip skip;
        skip.readMessageSkipping = c.readMessageSkipping;
        skip.frameSkipWhileMessageSkip = c.frameSkipOn;
        skip.invalidateFrameSkipWhileMessageSkip = c.invalidated;
        std::vector<int> drawn;
        for (int frame = 1; frame <= 20; ++frame)
            if (!skip.IsFrameSkipped(&keys)) drawn.push_back(frame);
        EXPECT_EQ(static_cast<int>(drawn.size()), c.drawnOfTwenty);
        if (c.drawnOfTwenty == 2) {
            // The drawn frame closes each period of ten rather than opening it, so skipping starts
            // with the very first frame.
            EXPECT_THAT(drawn, ElementsAre(10, 20));
        }
    }
    // Without the key state only the flag counts; a pause in skipping keeps the count.
    MessageSkipFrameSkip skip;
    // With four skipped before the pause and five after it, nine are used up and the next is
    // drawn. Had the pause restarted the count, that call would be the sixth and skipped; had the
    // paused call been counted, the last call of the second loop would already be drawn.
    skip.readMessageSkipping = true;
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(skip.IsFrameSkipped(nullptr));
    skip.readMessageSkipping = false;
    EXPECT_FALSE(skip.IsFrameSkipped(nullptr));
    skip.readMessageSkipping = true;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(skip.IsFrameSkipped(nullptr));
    EXPECT_FALSE(skip.IsFrameSkipped(nullptr)) << "the tenth of the period, counted across the pause";
}

// The first 30 ticks cover 600 ms and leave the rate at 0. The next 20 bring the time to exactly
// 1000 ms, which is enough: 50 frames in one second give 50, and the frame count starts again from
// 0.
TEST(FpsCounter, CountsFramesPerSecondOverAtLeastOneSecond) {
    FakeTimer timer;
    FpsCounter counter;
    counter.Start(&timer);
    for (int frame = 0; frame < 30; ++frame) {
        timer.now += 20;
        counter.Tick();
    }
    EXPECT_FLOAT_EQ(counter.fps, 0.0f) << "600 ms is not a second yet";
    for (int frame = 0; frame < 20; ++frame) {
        timer.now += 20;
        counter.Tick();
    }
    EXPECT_FLOAT_EQ(counter.fps, 50.0f);
    EXPECT_EQ(counter.frames, 0);
}

// --- The engine object ---

class FrameCycleTest : public ::testing::Test {
  protected:
    // Init comes first because the core and its layer are taken from the engine afterwards; only
    // then can the recording compositor replace the one in the layer. The budget here is in bytes,
    // 1 << 20 being one megabyte.
    void SetUp() override {
        ASSERT_TRUE(engine.Init(&host, 1 << 20));
        core = engine.Core();
        ASSERT_NE(core, nullptr);
        core->layer.SetCompositor(&compositor);
    }
    // Release must reach 0, so a test that takes another reference to the engine has to return it
    // first. The host is checked after that, once the engine has had its chance to give back the
    // surface, key state and video memory references.
    void TearDown() override {
        EXPECT_EQ(engine.Release(), 0);
        EXPECT_TRUE(host.AllReferencesReturned());
    }
    // Finds the sprite or creates it, so calling it again with the same number moves the existing
    // sprite and leaves its other fields as they were.
    SpriteRecord& Sprite(int32_t number, int32_t x, int32_t y, int32_t z) {
        SpriteRecord* record = core->table.FindOrCreateSprite(number);
        record->x = x;
        record->y = y;
        record->z = z;
        return *record;
    }

    // Declaration order matters from here on: members are destroyed in reverse, so the engine goes
    // before the sleep, activity and compositor it uses, before the libraries are unloaded, and
    // before the host.
    FakeHost host{320, 240};
    EngineModules modules{host};
    RecordingSleep sleep;
    RecordingCompositor compositor;
    FixedWindowActivity activity;
    CPRAX engine{sleep, activity};
    EngineCore* core = nullptr;
};

// Numbers are given out of drawing order, so that creation order cannot pass by chance. Depth 3
// holds five sprites: 2 comes first with y 0, then 5, 4, 6 and 3 with y 4 and x -10, 0, 0 and 9.
// Sprites 8, 9 and 10 drop out for being hidden or for a rate of zero or less.
TEST_F(FrameCycleTest, DrawnSpritesReachTheCompositorByDepthThenRowThenColumn) {
    Sprite(1, 0, 0, 5);
    Sprite(2, 0, 0, 3);
    Sprite(3, 9, 4, 3);  // same z as 2, lower on the screen
    Sprite(4, 0, 4, 3);  // same z and y as 3, further left
    Sprite(5, -10, 4, 3);
    Sprite(6, 0, 4, 3);  // ties with 4: ascending number
    Sprite(7, 0, 0, -2); // negative depth first
    Sprite(8, 0, 0, 0).show = false;
    Sprite(9, 0, 0, 0).rate = 0;
    Sprite(10, 0, 0, 0).rate = -5;
    ASSERT_TRUE(engine.Update());
    EXPECT_THAT(compositor.order, ElementsAre(7, 2, 5, 4, 6, 3, 1));
    EXPECT_EQ(compositor.targetRect.width, 320);
    EXPECT_EQ(compositor.targetRect.height, 240);
    EXPECT_EQ(core->layer.lastOpaquePixels, 11);
    EXPECT_EQ(core->layer.lastBlendedPixels, 22);
    EXPECT_EQ(host.mainSurface.presentations, 1);
}

// A drawn frame makes two separate sleep calls, the regulator's 3 and then the fixed 1. The first
// frame is drawn with skipping off and does not use up a place in the period of ten, so the nine
// that follow are skipped and the tenth is presented.
TEST_F(FrameCycleTest, EachDrawnFrameSleepsTheRegulatorsSleepAndOneMillisecondSkippedOnesNothing) {
    engine.Regulator().extraSleep = 3;
    ASSERT_TRUE(engine.Update());
    EXPECT_THAT(sleep.sleeps, ElementsAre(3u, 1u));
    sleep.sleeps.clear();
    engine.FrameSkip().readMessageSkipping = true;
    for (int frame = 0; frame < 9; ++frame)
        ASSERT_TRUE(engine.Update());
    EXPECT_THAT(sleep.sleeps, IsEmpty());
    EXPECT_EQ(host.mainSurface.presentations, 1);
    EXPECT_EQ(engine.Regulator().frameCount, 0) << "a skipped frame restarts the window";
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(host.mainSurface.presentations, 2);
}

// The 50 ms come before the regulator's sleep, which is 0 here because the clock stands still, and
// the fixed 1. The same three sleeps are expected of Update and of TransitionFrame.
TEST_F(FrameCycleTest, WhileSwitchedOnAnInactiveWindowSleeps50MillisecondsADrawnOrTransitionFrame) {
    struct Case {
        bool switchedOn, active;
        std::vector<uint32_t> sleeps;
    };
    const Case cases[] = {
        {true, false, {50, 0, 1}},
        {true, true, {0, 1}},
        {false, false, {0, 1}},
    };
    for (const Case& c : cases) {
        engine.sleepByInactiveWindow = c.switchedOn;
        activity.active = c.active;
        sleep.sleeps.clear();
        ASSERT_TRUE(engine.Update());
        EXPECT_EQ(sleep.sleeps, c.sleeps) << c.switchedOn << c.active;
        sleep.sleeps.clear();
        ASSERT_TRUE(engine.TransitionFrame(0.5f));
        EXPECT_EQ(sleep.sleeps, c.sleeps) << "transition frame " << c.switchedOn << c.active;
    }
    // A skipped frame does not sleep at all.
    activity.active = false;
    engine.sleepByInactiveWindow = true;
    // Skipping was off until now, so the next Update is the first of its period and is skipped
    // although the window is inactive.
    engine.FrameSkip().readMessageSkipping = true;
    sleep.sleeps.clear();
    ASSERT_TRUE(engine.Update());
    EXPECT_THAT(sleep.sleeps, IsEmpty());
}

// Both loops last 3000 ms, one window each: 300 frames at 10 ms are 100 per second, above 90, and
// 150 at 20 ms are 50, below 60. Unlike the regulator's own test, the frames are counted by the
// engine here.
TEST_F(FrameCycleTest, ThreeHundredFramesInAWindowRaiseTheSleepAndHalfAsManyLowerIt) {
    for (int frame = 0; frame < 300; ++frame) {
        host.timer.now += 10;
        ASSERT_TRUE(engine.Update());
    }
    EXPECT_EQ(engine.Regulator().extraSleep, 1u);
    for (int frame = 0; frame < 150; ++frame) {
        host.timer.now += 20;
        ASSERT_TRUE(engine.Update());
    }
    EXPECT_EQ(engine.Regulator().extraSleep, 0u);
    EXPECT_EQ(host.mainSurface.presentations, 450);
}

// Twenty frames at 50 ms fill exactly one second. Only the 10th and 20th are presented, yet the
// rate is 20, not 2.
TEST_F(FrameCycleTest, SkippedAndDrawnFramesBothCountForTheFrameRate) {
    engine.FrameSkip().readMessageSkipping = true;
    for (int frame = 0; frame < 20; ++frame) {
        host.timer.now += 50;
        ASSERT_TRUE(engine.Update());
    }
    EXPECT_EQ(host.mainSurface.presentations, 2);
    EXPECT_FLOAT_EQ(core->fpsCounter.fps, 20.0f);
}

// The sprite is hidden on purpose: the copy takes in the whole scene, not just what was drawn. The
// clipper is set to 2 so that the -1 in the copy must come from the copying itself.
TEST_F(FrameCycleTest, AfterAFrameTheBackSceneCopiesTheSceneButNotItsAlphaClippers) {
    SpriteRecord& sprite = Sprite(3, 4, 5, 6);
    sprite.alphaClipper = 2;
    sprite.mulColor = {1, 2, 3, 4};
    sprite.show = false;
    ASSERT_TRUE(engine.Update());
    const SpriteRecord* copy = core->table.backScene.Find(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &sprite);
    EXPECT_EQ(copy->x, 4);
    EXPECT_EQ(copy->z, 6);
    EXPECT_EQ(copy->mulColor.a, 4);
    EXPECT_FALSE(copy->show);
    EXPECT_EQ(copy->alphaClipper, -1);
    EXPECT_EQ(core->table.backScene.Entries().size(), 1u);
}

// The second frame meets every case of bringing the back scene up to date: 1 is gone, 3 is
// inserted between old numbers, 5 is held by someone else, 9 can be reused and 12 is added at the
// end.
TEST_F(FrameCycleTest, TheBackSceneKeepsItsRecordsAcrossFramesAndFollowsTheScenesNumbers) {
    Sprite(1, 0, 0, 0);
    Sprite(5, 0, 0, 0);
    Sprite(9, 0, 0, 0);
    ASSERT_TRUE(engine.Update());
    const SpriteRecord* nine = core->table.backScene.Find(9);
    // A record someone still holds is not written over.
    SpriteRecord* held = core->table.backScene.Find(5);
    // This takes the count to 2, which marks the record as shared. The next frame must put a new
    // record in its place and give up the back scene's reference, leaving 1.
    ++held->refCount;
    const int32_t heldX = held->x;
    core->table.DeleteSprite(1);
    Sprite(3, 0, 0, 0);
    Sprite(5, 70, 0, 0);
    Sprite(9, 0, 0, 0).mulColor = {9, 8, 7, 6};
    Sprite(12, 0, 0, 0);
    ASSERT_TRUE(engine.Update());
    std::vector<int32_t> numbers;
    for (const auto& [number, record] : core->table.backScene.Entries())
        numbers.push_back(number);
    EXPECT_THAT(numbers, ElementsAre(3, 5, 9, 12));
    EXPECT_EQ(core->table.backScene.Find(1), nullptr);
    EXPECT_EQ(core->table.backScene.Find(9), nine) << "reused in place";
    EXPECT_EQ(nine->mulColor.g, 8);
    EXPECT_NE(core->table.backScene.Find(5), held);
    EXPECT_EQ(core->table.backScene.Find(5)->x, 70);
    EXPECT_EQ(held->x, heldX);
    EXPECT_EQ(held->refCount, 1);
    // The test's own reference was the last (the record has no surface to release).
    delete held;
}

// The failure shows in the return value alone: the frame ends before any of its sleeps, and no
// message box is raised.
TEST_F(FrameCycleTest, AFrameInAViewModeThatDoesNotExistFailsWithoutSleeping) {
    MessageBoxLog boxes;
    core->viewMode = 5;
    EXPECT_FALSE(engine.Update());
    EXPECT_THAT(sleep.sleeps, IsEmpty());
    EXPECT_THAT(boxes.Lines(), IsEmpty());
    core->viewMode = 0;
}

// InitExport takes megabytes where Init takes bytes: 3 becomes 3 << 20, or 3145728, and 0 stays 0
// instead of turning into some default. It runs on an engine the fixture has already initialised,
// so a repeated call must replace the earlier budget.
TEST_F(FrameCycleTest, ABudgetOfZeroMegabytesIsZeroBytes) {
    ASSERT_TRUE(engine.InitExport(&host, 0));
    EXPECT_EQ(engine.Core()->cgCacheBytes, 0u);
    ASSERT_TRUE(engine.InitExport(&host, 3));
    EXPECT_EQ(engine.Core()->cgCacheBytes, 3u << 20);
    // Clearing the list drops the pointers without calling Release on them, which ReleaseCallbacks
    // would do; the Release in TearDown could then not be the one that reaches 0.
    host.callbacks.objects.clear(); // the fixture releases the engine itself
}

// --- View transitions and the switches of the frame cycle ---

TEST(CTimer, CountsFromItsStartAcrossTheClocksWrapAndIsZeroWithoutAHostClock) {
    // The timer starts at 0xFFFFFFF0 and is read at 0x10, so the unsigned difference is 0x20, or
    // 32 ms, despite the wrap. Each timer comes from new with one reference, which the final
    // Release calls give up.
    FakeTimer host;
    auto* timer = new CTimer(&host);
    EXPECT_EQ(timer->Get(), host.now) << "before a Reset it counts from the host's own start";
    host.now = 0xFFFFFFF0u;
    timer->Reset();
    host.now = 0x10u;
    EXPECT_EQ(timer->Get(), 0x20u);
    auto* withoutHost = new CTimer(nullptr);
    withoutHost->Reset();
    EXPECT_EQ(withoutHost->Get(), 0u);
    EXPECT_EQ(timer->Release(), 0);
    EXPECT_EQ(withoutHost->Release(), 0);
}

// The old picture comes from the back scene that the last Update copied, the new one from the live
// table. Deleting sprite 1 and adding 2 and 3 in between makes the two lists differ, so a mix-up
// of source or target would show.
TEST_F(FrameCycleTest, ATransitionFrameShowsTheLastDrawnFrameAsTheOldPictureAndIsPacedLikeAFrame) {
    Sprite(1, 0, 0, 0);
    ASSERT_TRUE(engine.Update());
    ASSERT_TRUE(core->BeginTransition(4));
    // The scene changes after the transition began: it is the new picture only.
    core->table.DeleteSprite(1);
    Sprite(2, 0, 0, 0);
    Sprite(3, 0, 0, 0);
    compositor.renders.clear();
    sleep.sleeps.clear();
    engine.Regulator().extraSleep = 2;
    const int32_t framesBefore = engine.Regulator().frameCount;
    const int32_t presentedBefore = host.mainSurface.presentations;

    ASSERT_TRUE(engine.TransitionFrame(0.25f));
    IViewTransition* transition = core->layer.ViewTransition();
    // The old picture is rendered first and the scene second, each into its own surface of the
    // transition; neither goes straight to the main surface.
    ASSERT_EQ(compositor.renders.size(), 2u);
    EXPECT_EQ(compositor.renders[0].target, transition->GetBackSceneSurface());
    EXPECT_THAT(compositor.renders[0].order, ElementsAre(1));
    EXPECT_EQ(compositor.renders[1].target, transition->GetSceneSurface());
    EXPECT_THAT(compositor.renders[1].order, ElementsAre(2, 3));
    EXPECT_EQ(engine.Regulator().frameCount, framesBefore + 1);
    EXPECT_THAT(sleep.sleeps, ElementsAre(2u, 1u));
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore + 1);
    EXPECT_EQ(host.mainSurface.lastPresentedWidth, 320);
    EXPECT_EQ(host.mainSurface.lastPresentedHeight, 240);

    // Ending draws a normal frame, which makes the new picture the old one.
    compositor.renders.clear();
    // Success is followed by one ordinary frame, rendered to the main surface and presented. Its
    // copy step puts sprites 2 and 3 into the back scene in place of 1.
    ASSERT_TRUE(core->EndTransition());
    ASSERT_EQ(compositor.renders.size(), 1u);
    EXPECT_EQ(compositor.renders[0].target, &host.mainSurface);
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore + 2);
    EXPECT_EQ(core->table.backScene.Entries().size(), 2u);
}

// Releasing the transition by hand leaves the layer without one. Beginning, drawing and ending
// must each report failure, and the presentation count must not move, so the picture on the
// surface is left as it was.
TEST_F(FrameCycleTest, WithoutTheEffectLibraryEveryTransitionStepFailsAndTheFailedFrameDoesNotSleep) {
    core->layer.ReleaseViewTransition();
    EXPECT_FALSE(core->BeginTransition(1));
    const int32_t presentedBefore = host.mainSurface.presentations;
    EXPECT_FALSE(engine.TransitionFrame(0.5f));
    EXPECT_THAT(sleep.sleeps, IsEmpty());
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore);
    EXPECT_FALSE(core->EndTransition());
    EXPECT_EQ(host.mainSurface.presentations, presentedBefore) << "no normal frame after a failed end";
}

// Switching on an already running regulator must not restart its window, or repeated calls would
// keep it from ever reaching the end. Switching off leaves start and count alone; only the step
// from off to on sets the start to the present time and the count to 0.
TEST_F(FrameCycleTest, TheRegulatorStartsANewWindowOnlyWhenSwitchedOnFromOff) {
    engine.Regulator().frameCount = 40;
    engine.Regulator().extraSleep = 3;
    const uint32_t started = engine.Regulator().windowStart;
    host.timer.now += 500;
    engine.SetOverFrameRateSleep(true);
    EXPECT_EQ(engine.Regulator().windowStart, started) << "already on";
    EXPECT_EQ(engine.Regulator().frameCount, 40);
    engine.SetOverFrameRateSleep(false);
    host.timer.now += 500;
    engine.SetOverFrameRateSleep(false);
    EXPECT_EQ(engine.Regulator().windowStart, started);
    engine.SetOverFrameRateSleep(true);
    EXPECT_EQ(engine.Regulator().windowStart, host.timer.now);
    EXPECT_EQ(engine.Regulator().frameCount, 0);
    EXPECT_EQ(engine.Regulator().extraSleep, 3u) << "the learnt sleep survives";
}

// Keeping is on from the start, as the first Update fills the back scene without any call.
// Switching it on again later restores nothing by itself; the next drawn frame fills the back
// scene.
TEST_F(FrameCycleTest, SwitchingKeepPreviousViewOffEmptiesTheBackSceneAtOnceAndFramesLeaveItEmpty) {
    Sprite(1, 0, 0, 0);
    ASSERT_TRUE(engine.Update());
    core->SetKeepPreviousView(true);
    EXPECT_EQ(core->table.backScene.Entries().size(), 1u) << "the same value changes nothing";
    core->SetKeepPreviousView(false);
    EXPECT_TRUE(core->table.backScene.Entries().empty());
    ASSERT_TRUE(engine.Update());
    EXPECT_TRUE(core->table.backScene.Entries().empty());
    // So the old picture of a transition is an empty scene.
    compositor.renders.clear();
    ASSERT_TRUE(engine.TransitionFrame(0.5f));
    // The old picture is still rendered, with no sprites, rather than left out.
    ASSERT_EQ(compositor.renders.size(), 2u);
    EXPECT_THAT(compositor.renders[0].order, IsEmpty());
    core->SetKeepPreviousView(true);
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(core->table.backScene.Entries().size(), 1u);
}

// Opaque and blended pixels count alike, at four bytes each, and the result is rounded down: 255
// pixels are 1020 bytes and give 0, 256 are 1024 and give 1. The case with 536870911 * 1024 + 1024
// pixels comes to 2^31 kilobytes, just one more than INT32_MAX, and so tests the edge of the
// limit.
TEST_F(FrameCycleTest, TheFillRateIsKilobytesOfTheLastSoftwareFrameWithoutWrapping) {
    struct Case {
        int64_t opaque, blended;
        int32_t viewMode;
        int32_t kilobytes;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {200, 55, 0, 0},                      // 1020 bytes
        {200, 56, 0, 1},
        {int64_t{1} << 29, 0, 0, 1 << 21},    // four bytes a pixel no longer fit 32 bits
        {int64_t{1} << 30, int64_t{1} << 30, 0, 1 << 23},
        {int64_t{1} << 40, 0, 0, INT32_MAX},  // beyond the answer: the largest
        {int64_t{536870911} * 1024, 1024, 0, INT32_MAX},
        {1 << 20, 0, 1, 0},                   // the Direct3D view writes nothing in software
    };
    for (const Case& c : cases) {
        // The totals are written straight into the layer, since no frame could be rendered with
        // this many pixels.
        core->layer.lastOpaquePixels = c.opaque;
        core->layer.lastBlendedPixels = c.blended;
        core->viewMode = c.viewMode;
        EXPECT_EQ(core->FillRateKilobytes(), c.kilobytes) << c.opaque << " + " << c.blended;
    }
    core->viewMode = 0;
}

} // namespace
