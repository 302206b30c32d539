// The main window driven through a fake owner, without the host's system object: what it
// asks of its owner when it pumps, restarts, is shut down and closes.
#include "CMainWindow.h"
#include "MainWindowOwner.h"
#include "SdlInput.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "FilePath.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace window_test;

// Counts what the window asks of its owner. RequestReset also raises the flag that
// IsResetRequested answers, so after a restart the window sees it as pending until a test lowers
// it.
class FakeOwner : public MainWindowOwner {
  public:
    bool IsResetRequested() const override { return resetRequested; }
    void RequestReset() override {
        resetRequested = true;
        ++resetRequests;
    }
    void StopVM() override { ++vmStops; }
    void OnMainWindowClosing() override { ++closings; }
    void TakeScreenshot(void*) override { ++screenshots; }
    void ShowVersionBox(void*) override { ++versionBoxes; }
    void BuildDebugPluginMenu(MainMenu&) override { ++menuBuilds; }
    void OnDebugPluginCommand(int32_t index) override { pluginCommands.push_back(index); }

    bool resetRequested = false;
    int resetRequests = 0;
    int vmStops = 0;
    int closings = 0;
    int screenshots = 0;
    int versionBoxes = 0;
    int menuBuilds = 0;
    std::vector<int32_t> pluginCommands;
};

class WindowOwner : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        FlushEvents();
        window_ = std::make_unique<CMainWindow>(owner_);
        ASSERT_TRUE(window_->Create("game", 64, 48, platform::ToSystemPath(folder_.Path()) + "\\"));
        ASSERT_TRUE(window_->CreateMainSurface(64, 48));
        ASSERT_TRUE(window_->PumpMessages());
    }
    // The window goes before the flush, so events left from its end are dropped too.
    void TearDown() override {
        window_.reset();
        FlushEvents();
    }

    // The backend is chosen when the window is built.
    ScopedEnvironment headless_{"ORBISK_HEADLESS", "1"};
    TemporaryFolder folder_{"window-owner"};
    // Declared before the window, which is built on a reference to it, so the owner outlives it.
    FakeOwner owner_;
    std::unique_ptr<CMainWindow> window_;
};

// The window asks the owner afresh: lowering the flag lets the same pump run again, and the
// refusal alone does not stop the VM.
TEST_F(WindowOwner, APendingRestartOfTheOwnerStopsThePump) {
    owner_.resetRequested = true;
    EXPECT_FALSE(window_->CanContinue());
    EXPECT_FALSE(window_->PumpMessages());
    owner_.resetRequested = false;
    EXPECT_TRUE(window_->PumpMessages());
    EXPECT_EQ(owner_.vmStops, 0);
}

TEST_F(WindowOwner, TheRestartStopsTheVMShowsBlackAndAsksTheOwnerOnce) {
    // A bright pixel is presented first, so that the black frame read back later can only come
    // from the restart.
    window_->GetMainSurface().PixelAddress(5, 5)[0] = 0xFF;
    window_->PresentMainSurface();
    IReset2& reset = window_->GetReset();
    EXPECT_FALSE(reset.IsResetOnce());
    reset.Reset();
    EXPECT_EQ(owner_.vmStops, 1);
    EXPECT_EQ(owner_.resetRequests, 1);
    EXPECT_TRUE(reset.IsResetOnce());
    platform::FrameImage frame;
    ASSERT_TRUE(window_->GetBackend().ReadFrame(frame));
    // The first byte of pixel (5, 5) in rows of 64 pixels at four bytes each, at offset 1300.
    EXPECT_EQ(frame.pixels[(5 * 64 + 5) * 4], 0);
    // While the restart is pending a second request changes nothing.
    reset.Reset();
    EXPECT_EQ(owner_.vmStops, 1);
    EXPECT_EQ(owner_.resetRequests, 1);
}

// Shutdown stops the VM at once but only posts the close. The next pump takes it, tells the owner,
// destroys the window and answers false.
TEST_F(WindowOwner, ShutdownStopsTheVMAndTheCloseTellsTheOwner) {
    static_cast<IShutdown&>(*window_).Shutdown();
    EXPECT_EQ(owner_.vmStops, 1);
    EXPECT_EQ(owner_.closings, 0); // only posted
    EXPECT_FALSE(window_->PumpMessages());
    EXPECT_EQ(owner_.closings, 1);
    EXPECT_EQ(window_->GetHandle(), nullptr);
    EXPECT_EQ(owner_.resetRequests, 0);
}

// The debug plug-ins get the first ten commands of their range, by index, and every menu
// bar the window attaches.
TEST_F(WindowOwner, TheOwnerGetsTheMenuOnEachAttachAndTheFirstTenPluginCommands) {
    // Thirteen identifiers are sent: 40019 to 40028 become the indexes 0 to 9, and the last three
    // must not reach the owner.
    for (uint32_t id = 40019; id <= 40031; ++id)
        window_->WindowProc(wm::Command, id, 0);
    EXPECT_EQ(owner_.pluginCommands, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The one build so far came with the window's creation. Going to full screen adds none, and
    // returning attaches a new menu bar, which the owner has to fill again.
    EXPECT_EQ(owner_.menuBuilds, 1);
    ASSERT_TRUE(window_->ToFullScreen());
    EXPECT_EQ(owner_.menuBuilds, 1);
    ASSERT_TRUE(window_->ToWindow());
    EXPECT_EQ(owner_.menuBuilds, 2);
}

// Each close request asks exactly one question. After "no" the window must still be there to take
// the second request.
TEST_F(WindowOwner, TheCloseQuestionStopsTheVMOnlyOnYes) {
    const struct {
        const char* answer;
        int vmStops;
    } cases[] = {{"no", 0}, {"yes", 1}}; // "yes" last: the window goes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        MessageBoxLog log;
        ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER", c.answer);
        // The counter starts again for each answer, so every case is judged by itself.
        owner_.vmStops = 0;
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        window_->PumpMessages();
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(owner_.vmStops, c.vmStops);
    }
}

} // namespace
