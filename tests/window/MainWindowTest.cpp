// The main window on a headless backend: its pump, close and restart answers, input,
// sizing and the settings files of an orderly close.
#include "CMainSystem.h"
#include "CMainWindow.h"
#include "SdlInput.h"

#include "TemporaryFolder.h"

#include "File.h"
#include "FilePath.h"
#include "IInputDevice.h"
#include "IKeyState.h"
#include "IShutdown.h"
#include "IUpdateResult.h"
#include "IWinMsg.h"
#include "IWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace window_test;

class WindowMainWindow : public testing::Test {
  protected:
    void SetUp() override {
        // The backend is chosen when the system is built.
        setenv("ORBISK_HEADLESS", "1", 1);
        system_ = std::make_unique<CMainSystem>();
        ASSERT_FALSE(hostFolder_.Path().empty());
        // The trailing backslash is needed because file names are appended to the folder directly.
        folder_ = platform::ToSystemPath(hostFolder_.Path()) + "\\";
        FlushEvents();
    }
    void TearDown() override {
        system_.reset();
        FlushEvents();
    }

    // The main window is the system's IShutdown.
    CMainWindow& Window() { return *static_cast<CMainWindow*>(Get<IShutdown>(IID_IShutdown)); }
    // The cast is unchecked, so T has to match what the identifier answers. Some tests ask with an
    // older identifier for the newer interface, which works because both answer one object.
    template <typename T> T* Get(const GUID& iid) { return static_cast<T*>(system_->GetInterface(&iid)); }

    // Leaves the opening events in the queue; a test that needs them handled pumps once itself.
    void Open() {
        ASSERT_TRUE(Window().Create("game", 64, 48, folder_));
        ASSERT_TRUE(Window().CreateMainSurface(64, 48));
    }
    // Pumps through the interface the system hands out, which can refuse while the window's own
    // PumpMessages still has a close request to take.
    bool Pump() { return Get<IWinMsg2>(IID_IWinMsg2)->PumpMessages(); }

    TemporaryFolder hostFolder_{"window-main"};
    std::string folder_;
    std::unique_ptr<CMainSystem> system_;
};

// Without a window the pump and CanContinue answer false and the handle is null, yet the update
// result and Activate report success.
TEST_F(WindowMainWindow, BeforeCreationNothingRuns) {
    EXPECT_FALSE(Pump());
    EXPECT_FALSE(Get<IWinMsg2>(IID_IWinMsg)->CanContinue());
    EXPECT_EQ(Get<IWindow>(IID_IWindow)->GetHWND(), nullptr);
    EXPECT_TRUE(Get<IUpdateResult>(IID_IUpdateResult)->GetUpdateResult());
    EXPECT_TRUE(Get<IMainWindow>(IID_IMainWindow)->Activate());
}

TEST_F(WindowMainWindow, OldAndNewIdentifiersAnswerOneObject) {
    EXPECT_EQ(system_->GetInterface(&IID_IWinMsg), system_->GetInterface(&IID_IWinMsg2));
    EXPECT_EQ(system_->GetInterface(&IID_IWindow), system_->GetInterface(&IID_IMainWindow));
    EXPECT_EQ(system_->GetInterface(&IID_IInputDevice), system_->GetInterface(&IID_IInputDevice2));
    // The key state comes with a reference for each asker.
    auto* first = Get<IKeyState>(IID_IKeyState);
    auto* second = Get<IKeyState>(IID_IKeyState);
    EXPECT_EQ(first, second);
    // One reference of its own, two for the askers and this one make 4. The three releases below
    // return all but the first.
    EXPECT_EQ(first->AddRef(), 4);
    EXPECT_EQ(first->Release(), 3);
    first->Release();
    second->Release();
}

TEST_F(WindowMainWindow, ShownItIsActiveAndGivesTheViewRect) {
    Open();
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(Window().IsActive());
    IRect* rect = Get<IWindow>(IID_IMainWindow)->GetRect();
    EXPECT_EQ(rect->GetWidth(), 64);
    EXPECT_EQ(rect->GetHeight(), 48);
    EXPECT_EQ(rect->GetX(), 0);
    EXPECT_NE(Get<IWindow>(IID_IWindow)->GetHWND(), nullptr);
}

// After Shutdown the interface's pump refuses without taking the queued close, so the window still
// stands. Only the window's own pump handles that request, and the two settings files are checked
// after it.
TEST_F(WindowMainWindow, ShutdownEndsThePumpAndTheCloseSavesTheSettings) {
    Open();
    Pump();
    Get<IShutdown>(IID_IShutdown)->Shutdown();
    EXPECT_FALSE(Pump()); // though the close request is still queued
    EXPECT_FALSE(Get<IWinMsg2>(IID_IWinMsg2)->CanContinue());
    EXPECT_NE(Window().GetHandle(), nullptr);
    // The system's own pump takes the close request: the window goes.
    EXPECT_FALSE(Window().PumpMessages());
    EXPECT_EQ(Window().GetHandle(), nullptr);
    EXPECT_TRUE(platform::IsFile(folder_ + "WindowSetting.sav"));
    EXPECT_TRUE(platform::IsFile(folder_ + "MouseCursorSetting.sav"));
    EXPECT_FALSE(Window().PumpMessages());
}

// The request is made on the system and the window stays open; the pending flag alone makes the
// pump refuse.
TEST_F(WindowMainWindow, APendingRestartStopsThePumpUntilTheNextRun) {
    Open();
    EXPECT_TRUE(Pump());
    system_->RequestReset();
    EXPECT_FALSE(Pump());
    EXPECT_FALSE(Get<IWinMsg2>(IID_IWinMsg2)->CanContinue());
}

// Mouse buttons share the key flags, under their virtual key codes. The right button is never
// released here, so only the loss of focus can clear its flag; without that, a button let go over
// another window would seem held.
TEST_F(WindowMainWindow, KeysSetFlagsUntilReleaseAndDeactivationClearsThem) {
    Open();
    Pump();
    auto* input = Get<IInputDevice2>(IID_IInputDevice);
    PushKey(SDL_SCANCODE_Z, true);
    PushButton(SDL_BUTTON_RIGHT, true, 3, 3);
    Pump();
    EXPECT_TRUE(input->IsKeyDown('Z'));
    EXPECT_TRUE(input->IsKeyDown(platform::vk::RButton));
    PushKey(SDL_SCANCODE_Z, false);
    Pump();
    EXPECT_FALSE(input->IsKeyDown('Z'));
    // Alt combinations are the system's and leave the flags alone.
    PushKey(SDL_SCANCODE_Q, true, KMOD_LALT);
    Pump();
    EXPECT_FALSE(input->IsKeyDown('Q'));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_FALSE(Window().IsActive());
    EXPECT_FALSE(input->IsKeyDown(platform::vk::RButton));
}

// The view is 64 by 48, or 4:3. The width leads: 200 across gives 200 * 3 / 4 = 150 down, whatever
// height was asked for.
TEST_F(WindowMainWindow, AResizeKeepsTheViewsAspect) {
    Open();
    Pump();
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100);
    Pump();
    // A second round for events that handling the first resize may have queued.
    Pump();
    EXPECT_EQ(Window().GetPresenter().TargetWidth(), 200);
    EXPECT_EQ(Window().GetPresenter().TargetHeight(), 150);
    // A minimized window's empty size changes nothing.
    Window().WindowProc(wm::Size, wm::SizeMinimized, 0);
    EXPECT_EQ(Window().GetPresenter().TargetWidth(), 200);
}

// Width and height are each the larger of saved size and view: 50 against 64 gives 64, and 200
// against 48 gives 200.
TEST_F(WindowMainWindow, TheSavedPlacementIsUsedOnceAndNeverBelowTheView) {
    WindowSettings saved;
    saved.restorePosition = true;
    saved.windowX = 30;
    saved.windowY = 40;
    saved.clientWidth = 50; // smaller than the view
    saved.clientHeight = 200;
    // The file must exist before Open, because Create reads it.
    ASSERT_TRUE(saved.Write(folder_));
    Open();
    EXPECT_FALSE(platform::IsFile(folder_ + "WindowSetting.sav")); // read, then removed
    platform::WindowRect placement = Window().GetBackend().GetPlacement();
    EXPECT_EQ(placement.x, 30);
    EXPECT_EQ(placement.y, 40);
    EXPECT_EQ(placement.width, 64);
    EXPECT_EQ(placement.height, 200);
    // Centring ignores the saved size and position.
    Window().Activate();
    placement = Window().GetBackend().GetPlacement();
    EXPECT_EQ(placement.width, 64);
    EXPECT_EQ(placement.height, 48);
    EXPECT_NE(placement.x, 30);
}

// The larger of each pair gives 1000 by 600. Had the 4:3 rule for drags been applied, the height
// would have become 750.
TEST_F(WindowMainWindow, TheRestoredSizeIsTheLargerOfEachNotTheDragsAspect) {
    WindowSettings saved;
    saved.restorePosition = true;
    saved.clientWidth = 1000;
    saved.clientHeight = 500;
    ASSERT_TRUE(saved.Write(folder_));
    ASSERT_TRUE(Window().Create("game", 800, 600, folder_));
    ASSERT_TRUE(Window().CreateMainSurface(800, 600));
    // The desktop reports the size the window set itself; it is no drag.
    Pump();
    Pump();
    const platform::WindowRect placement = Window().GetBackend().GetPlacement();
    EXPECT_EQ(placement.width, 1000);
    EXPECT_EQ(placement.height, 600);
    EXPECT_EQ(Window().GetPresenter().TargetWidth(), 1000);
    EXPECT_EQ(Window().GetPresenter().TargetHeight(), 600);
    // A drag afterwards keeps the view's aspect again.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1200, 600);
    Pump();
    Pump();
    // Now the rule holds: 1200 * 3 / 4 = 900, although the drag asked for 600.
    EXPECT_EQ(Window().GetPresenter().TargetWidth(), 1200);
    EXPECT_EQ(Window().GetPresenter().TargetHeight(), 900);
}

// Update presents at once, with no pump in between. The third byte of the pixel must arrive as the
// third byte of the frame, so the channel order is kept on the way.
TEST_F(WindowMainWindow, TheGamesFramesReachTheWindow) {
    Open();
    Pump();
    auto* surface = Get<IMainSurface>(IID_IMainSurface);
    surface->PixelAddress(10, 10)[2] = 0x77;
    surface->Update(0, 0, surface->Width(), surface->Height());
    platform::FrameImage frame;
    ASSERT_TRUE(Window().GetBackend().ReadFrame(frame));
    EXPECT_EQ(frame.pixels[(10 * 64 + 10) * 4 + 2], 0x77);
    EXPECT_TRUE(Get<IUpdateResult>(IID_IUpdateResult)->GetUpdateResult());
}

} // namespace
