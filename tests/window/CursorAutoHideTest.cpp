// Cursor auto-hide, the game's hide request, and their interfaces.
#include "CursorAutoHide.h"
#include "CursorProxies.h"
#include "FakeClock.h"
#include "SdlInput.h"

#include <gtest/gtest.h>

namespace {

using namespace window_test;

// Counts the backend's show and hide calls around a headless window.
class CursorWatch : public platform::WindowBackend {
  public:
    // Holds a reference without owning it, so the wrapped backend must outlive the watch. Every
    // override but ShowCursor passes straight on to it.
    explicit CursorWatch(platform::WindowBackend& inner) : inner_(inner) {}
    bool Create(std::string_view t, int32_t w, int32_t h) override { return inner_.Create(t, w, h); }
    void Destroy() override { inner_.Destroy(); }
    void* GetHandle() override { return inner_.GetHandle(); }
    bool PollEvent(platform::WindowEvent& e) override { return inner_.PollEvent(e); }
    void WaitEvent(int32_t t) override { inner_.WaitEvent(t); }
    void Show(bool s) override { inner_.Show(s); }
    platform::WindowRect GetPlacement() override { return inner_.GetPlacement(); }
    void SetPlacement(const platform::WindowRect& p) override { inner_.SetPlacement(p); }
    void GetDecorationSize(int32_t& w, int32_t& h) override { inner_.GetDecorationSize(w, h); }
    void SetMinimumClientSize(int32_t w, int32_t h) override { inner_.SetMinimumClientSize(w, h); }
    platform::WindowRect GetScreen() override { return inner_.GetScreen(); }
    bool IsMinimized() override { return inner_.IsMinimized(); }
    bool Restore() override { return inner_.Restore(); }
    void Activate() override { inner_.Activate(); }
    bool HasFocus() override { return inner_.HasFocus(); }
    bool GetCursor(int32_t& x, int32_t& y) override { return inner_.GetCursor(x, y); }
    bool WarpCursor(int32_t x, int32_t y) override { return inner_.WarpCursor(x, y); }
    // Not passed on to the wrapped backend: the last request and the number of requests are kept
    // here. A repeated request for the same state counts too, so a test can catch a redundant
    // call.
    void ShowCursor(bool shown) override {
        shown_ = shown;
        ++calls_;
    }
    bool IsKeyDown(int32_t k) override { return inner_.IsKeyDown(k); }
    void SetTextInput(bool on) override { inner_.SetTextInput(on); }
    bool IsTextInputOn() override { return inner_.IsTextInputOn(); }
    void SetTextInputRect(const platform::WindowRect& r) override { inner_.SetTextInputRect(r); }
    platform::WindowRect GetTextInputRect() override { return inner_.GetTextInputRect(); }
    bool Present(const platform::FrameSource& f, const platform::WindowRect& d, int32_t x,
                 int32_t y) override {
        return inner_.Present(f, d, x, y);
    }
    bool ReadFrame(platform::FrameImage& i) override { return inner_.ReadFrame(i); }
    void Minimize() override { inner_.Minimize(); }
    std::vector<platform::DisplayMode> ListDisplayModes() override { return inner_.ListDisplayModes(); }
    platform::DisplayMode DesktopMode() override { return inner_.DesktopMode(); }
    bool SetDisplayMode(const platform::DisplayMode* m) override { return inner_.SetDisplayMode(m); }
    bool SetFullScreenStyle(bool f) override { return inner_.SetFullScreenStyle(f); }
    void AllowScreenSaver(bool a) override { inner_.AllowScreenSaver(a); }
    void SetOverlay(platform::WindowOverlay* o, bool over) override { inner_.SetOverlay(o, over); }

    bool shown_ = true;
    int calls_ = 0;

  private:
    platform::WindowBackend& inner_;
};

class WindowCursorAutoHide : public testing::Test {
  protected:
    void SetUp() override {
        // fakeNow is one variable for the whole test program, so the time a former test reached is
        // undone here.
        fakeNow = 1000;
        ASSERT_TRUE(watch_.Create("test", 40, 30));
        watch_.Activate();
        watch_.WarpCursor(10, 10);
        Pump();
        // Attached last: record_ first meets a window that is active, has no pending events and
        // has its cursor at (10, 10), inside the 40 x 30 client area.
        record_.SetBackend(&watch_);
    }
    void Pump() {
        platform::WindowEvent event;
        while (watch_.PollEvent(event)) {
        }
    }
    void TickAfter(uint32_t milliseconds) {
        fakeNow += milliseconds;
        record_.Tick();
    }

    // Declared in order of dependence: watch_ refers to *headless_ and record_ is given a pointer
    // to watch_, so destruction in reverse order ends each user before what it uses.
    std::unique_ptr<platform::WindowBackend> headless_ = platform::CreateWindowBackend("headless");
    CursorWatch watch_{*headless_};
    CursorAutoHide record_{FakeClock};
};

TEST_F(WindowCursorAutoHide, ARestingCursorHidesAfterThreeSecondsAndReturnsOnMovement) {
    record_.SetAutoHide(true);
    record_.Tick();
    // The first tick was at 1000, so this one is at 3999, one millisecond short of a rest of 3000;
    // the next, at 4000, must hide.
    TickAfter(2999);
    EXPECT_TRUE(watch_.shown_);
    TickAfter(1);
    EXPECT_FALSE(watch_.shown_);
    TickAfter(200);
    EXPECT_EQ(watch_.calls_, 1); // hidden once, not again on every tick
    // One pixel is movement enough. The tick comes 200 ms later here, while the next test demands
    // the cursor back with no time passed.
    watch_.WarpCursor(11, 10);
    TickAfter(200);
    EXPECT_TRUE(watch_.shown_);
}

TEST_F(WindowCursorAutoHide, LeavingTheClientAreaOrOpeningAMenuShowsItAtOnce) {
    record_.SetAutoHide(true);
    record_.Tick();
    TickAfter(3000);
    ASSERT_FALSE(watch_.shown_);
    // x = 50 lies beyond the 40 pixel width. The clock stands still for this tick, so the return
    // may not wait for an interval.
    watch_.WarpCursor(50, 10);
    record_.Tick();
    EXPECT_TRUE(watch_.shown_);

    watch_.WarpCursor(10, 10);
    record_.Tick();
    TickAfter(3000);
    ASSERT_FALSE(watch_.shown_);
    // The cursor still rests inside at (10, 10), so only the open menu can account for its return.
    record_.SetMenuOpen(true);
    record_.Tick();
    EXPECT_TRUE(watch_.shown_);
}

TEST_F(WindowCursorAutoHide, TheGamesHideHoldsInsideAndEndsWithTheRun) {
    CHideMouseCursorByGameProxy proxy(&record_);
    proxy.SetHide(true);
    EXPECT_FALSE(watch_.shown_); // at once, not at the next tick
    EXPECT_TRUE(proxy.IsHide());
    TickAfter(200);
    EXPECT_FALSE(watch_.shown_);
    watch_.WarpCursor(-5, 10);
    TickAfter(200);
    EXPECT_TRUE(watch_.shown_); // outside the client area
    // The request was not dropped while the cursor was outside: coming back in hides it with no
    // second SetHide.
    watch_.WarpCursor(5, 10);
    TickAfter(200);
    EXPECT_FALSE(watch_.shown_);
    // Shows the cursor without a tick and drops the request, though the cursor still lies inside
    // at (5, 10).
    record_.EndOfRun();
    EXPECT_TRUE(watch_.shown_);
    EXPECT_FALSE(proxy.IsHide());
    EXPECT_FALSE(CHideMouseCursorByGameProxy(nullptr).IsHide());
}

TEST_F(WindowCursorAutoHide, ShowAndHideStayBalanced) {
    CHideMouseCursorByGameProxy proxy(&record_);
    proxy.SetHide(true);
    proxy.SetHide(true);
    record_.SetAutoHide(true);
    record_.SetAutoHide(false); // the game's hide outlives turning auto-hide off
    EXPECT_FALSE(watch_.shown_);
    proxy.SetHide(false);
    proxy.SetHide(false);
    EXPECT_TRUE(watch_.shown_);
    // One hide from the first SetHide(true) and one show from the first SetHide(false); the
    // repeats and the two auto-hide switches add none.
    EXPECT_EQ(watch_.calls_, 2);
}

TEST_F(WindowCursorAutoHide, TheConfigInterfaceKnowsOnlyTypeZero) {
    CMouseCursorConfigProxy config(&record_);
    int32_t value = -1;
    EXPECT_FALSE(config.SetConfig(1, 1));
    EXPECT_FALSE(config.GetConfig(-1, &value));
    // 5 comes back as 1 below: the setting reads as on or off, not as the number given.
    EXPECT_TRUE(config.SetConfig(0, 5));
    EXPECT_TRUE(config.GetConfig(0, &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(CMouseCursorConfigProxy(nullptr).SetConfig(0, 1));
}

} // namespace
