// Key flags, wheel notches, the screen-saver refusal and the cursor in view coordinates.
#include "CDisableScreensaver.h"
#include "CInputDevice.h"
#include "CKeyState.h"
#include "CMainSurface.h"
#include "CMouseWheel.h"
#include "CRect.h"
#include "FakeClock.h"
#include "ScreenPresenter.h"
#include "SdlInput.h"
#include "ViewCursor.h"

#include <gtest/gtest.h>

namespace {

using namespace window_test;

// A headless window of 20 x 10 showing an 8 x 6 view at (6, 2).
class WindowInput : public testing::Test {
  protected:
    void SetUp() override {
        fakeNow = 1000;
        backend_ = platform::CreateWindowBackend("headless");
        ASSERT_TRUE(backend_->Create("test", 20, 10));
        ASSERT_TRUE(surface_.Dib().Create(8, 6));
        presenter_.SetSurface(&surface_);
        presenter_.SetBackend(backend_.get());
        // The view is centred in this size: (20 - 8) / 2 = 6 and (10 - 6) / 2 = 2 give its origin.
        presenter_.SetTargetSize(20, 10);
        view_.SetWidth(8);
        view_.SetHeight(6);
        cursor_.SetBackend(backend_.get());
        FlushEvents();
    }

    // Declared first and so destroyed last: presenter_ and cursor_ are given its raw pointer and
    // do not own it.
    std::unique_ptr<platform::WindowBackend> backend_;
    CMainSurface surface_;
    ScreenPresenter presenter_;
    CRect view_;
    // The tests flip this flag and expect cursor_ and CKeyState to follow, so both need the
    // variable itself, not a copy of its value.
    bool active_ = true;
    ViewCursor cursor_{active_, presenter_, view_, FakeClock};
    CInputDevice device_{cursor_};
};

TEST_F(WindowInput, KeyFlagsStayUntilReleasedOrCleared) {
    device_.SetKeyFlag('A', true); // before the window is made: nothing
    EXPECT_FALSE(device_.IsKeyDown('A'));
    device_.MakeReady();
    device_.SetKeyFlag('A', true);
    device_.SetKeyFlag('B', true);
    EXPECT_TRUE(device_.IsKeyDown('A'));
    device_.ClearKeyFlagOne('A');
    EXPECT_FALSE(device_.IsKeyDown('A'));
    EXPECT_TRUE(device_.IsKeyDown('B'));
    device_.SetKeyFlag('B', false);
    EXPECT_FALSE(device_.IsKeyDown('B'));
    device_.SetKeyFlag(255, true);
    device_.ClearKeyFlag();
    EXPECT_FALSE(device_.IsKeyDown(255));
}

TEST_F(WindowInput, KeyCodesOutsideTheSetAreRefused) {
    device_.MakeReady();
    device_.SetKeyFlag(300, true);
    // 300 - 256 = 44: a code cut to its low byte would make 300 look like 44. With 44 set, 300
    // must still read as up, and clearing 300 must leave 44 down.
    device_.SetKeyFlag(44, true);
    for (int32_t code : {256, -1, 300, INT32_MIN})
        EXPECT_FALSE(device_.IsKeyDown(code)) << code;
    device_.ClearKeyFlagOne(300);
    device_.ClearKeyFlagOne(-1);
    EXPECT_TRUE(device_.IsKeyDown(44));
}

TEST_F(WindowInput, TheLiveStateNeedsAnActiveWindow) {
    // Starts with one reference, its maker's; the last Release deletes the object, so it is made
    // with new and has no delete here.
    CKeyState* state = new CKeyState(active_, *backend_);
    PushKey(SDL_SCANCODE_Q, true);
    platform::WindowEvent event;
    while (backend_->PollEvent(event)) {
    }
    EXPECT_TRUE(state->GetState('Q'));
    // Q is still held, so only the inactive window accounts for the false. active_ is set again
    // before the key is released, so that the last false comes from the release.
    active_ = false;
    EXPECT_FALSE(state->GetState('Q'));
    active_ = true;
    PushKey(SDL_SCANCODE_Q, false);
    while (backend_->PollEvent(event)) {
    }
    EXPECT_FALSE(state->GetState('Q'));
    EXPECT_EQ(state->AddRef(), 2);
    EXPECT_EQ(state->Release(), 1);
    EXPECT_EQ(state->Release(), 0); // deleted here
}

TEST(WindowMouseWheel, CountsWholeNotchesEachWay) {
    struct Case {
        std::vector<int32_t> rotations;
        int32_t forward;
        int32_t back;
    };
    // Parts of a notch add up to 120: 119 gives nothing, 119 + 1 one notch, -200 - 40 = -240 two
    // back. The directions are counted apart, so the first case gives 3 and 1, not a net 2.
    const Case cases[] = {
        {{120, 120, 120, -120}, 3, 1}, {{60, 60}, 1, 0}, {{119}, 0, 0}, {{119, 1}, 1, 0},
        {{-200, -40}, 0, 2},           {{360}, 3, 0},
    };
    for (const Case& c : cases) {
        CMouseWheel wheel;
        for (int32_t rotation : c.rotations)
            wheel.AddRotation(rotation);
        EXPECT_EQ(wheel.GetForward(), c.forward);
        EXPECT_EQ(wheel.GetBack(), c.back);
        wheel.Clear();
        EXPECT_EQ(wheel.GetForward() + wheel.GetBack(), 0);
    }
}

TEST(WindowScreensaver, RefusedForThirtySecondsAfterStartAndEachReport) {
    // Set before construction, since the 30 seconds run from there: at 34999 the screen saver is
    // still refused, at 35000 no longer.
    fakeNow = 5000;
    CDisableScreensaver screensaver(FakeClock);
    fakeNow += 29999;
    EXPECT_TRUE(screensaver.IsDisable());
    fakeNow += 1;
    EXPECT_FALSE(screensaver.IsDisable());
    screensaver.SetDisable(true);
    fakeNow += 100000;
    EXPECT_TRUE(screensaver.IsDisable()); // while disabled
    screensaver.SetDisable(false);
    EXPECT_FALSE(screensaver.IsDisable());
}

TEST_F(WindowInput, TheCursorMapsIntoTheView) {
    int32_t x = -9, y = -9;
    EXPECT_FALSE(device_.GetCursorPos(&x, &y)); // where it is is not known yet
    // Client (13, 7) less the view's origin (6, 2) is (7, 5), the last pixel of the 8 x 6 view.
    PushMotion(13, 7);
    platform::WindowEvent event;
    while (backend_->PollEvent(event)) {
    }
    EXPECT_TRUE(device_.GetCursorPos(&x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 5);
    backend_->WarpCursor(3, 3); // the left border
    EXPECT_FALSE(device_.GetCursorPos(&x, &y));
    active_ = false;
    // (6, 2) is the view's first pixel, so the refusals below come from the inactive window alone.
    backend_->WarpCursor(6, 2);
    EXPECT_FALSE(device_.GetCursorPos(&x, &y));
    EXPECT_FALSE(device_.SetCursorPos(1, 1));
}

TEST_F(WindowInput, SettingTheCursorPlacesItInTheClientArea) {
    EXPECT_TRUE(cursor_.SetPosInView(1, 2));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(backend_->GetCursor(x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 4);
    EXPECT_FALSE(cursor_.SetPosInView(100, 0)); // outside the client area: not moved
    ASSERT_TRUE(backend_->GetCursor(x, y));
    EXPECT_EQ(x, 7);
}

TEST_F(WindowInput, AGlideArrivesAtItsTargetAndStopsAtTheClientEdge) {
    // A glide waits on its clock, and FakeClock would stand still; AdvancingClock adds 7 ms at
    // every reading, so the wait ends.
    ViewCursor gliding(active_, presenter_, view_, AdvancingClock);
    gliding.SetBackend(backend_.get());
    CInputDevice device(gliding);
    backend_->WarpCursor(6, 2);
    EXPECT_TRUE(device.SetCursorPos(7, 5));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(backend_->GetCursor(x, y));
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 7);
    // Toward a point far outside: the first step outside the client area ends it.
    EXPECT_TRUE(device.SetCursorPos(200, 5));
    ASSERT_TRUE(backend_->GetCursor(x, y));
    // The goal would be client x 206. Where the glide stops depends on its steps, so only the
    // range from its start at 13 to the last column, 19, is checked.
    EXPECT_LT(x, 20);
    EXPECT_GE(x, 13);
}

} // namespace
