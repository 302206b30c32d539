// The game controllers on SDL's virtual joysticks: directions and activity from the
// axes, buttons, the readers' range checks, a controller that goes away, and the
// object's life beside the main window.
#include "CJoystick.h"
#include "CMainSystem.h"
#include "CMainWindow.h"

#include "TemporaryFolder.h"

#include "FilePath.h"
#include "IJoystick.h"
#include "IShutdown.h"
#include "SdlInput.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// What the controllers last told the screen saver.
class ScreensaverRecord : public IDisableScreensaver {
  public:
    void SetDisable(bool disable) override { last = disable; }
    bool IsDisable() override { return last.value_or(false); }
    // Empty until the first SetDisable, so a test can tell "never told" from "told false".
    std::optional<bool> last;
};

// Virtual controllers attached before the controllers are opened, as a test would plug
// them in before the game starts.
class VirtualControllers {
  public:
    // SDL counts the starts of a subsystem, so only a successful one is paired with a quit in the
    // destructor.
    VirtualControllers() { initialised_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }
    // Handles are closed before their devices are detached, and the subsystem goes last. Detaching
    // index 0 moves the remaining devices down, so the loop keeps looking at index 0 and ends when
    // no device is left there or it is not a virtual one.
    ~VirtualControllers() {
        for (SDL_Joystick* handle : handles_)
            SDL_JoystickClose(handle);
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    bool Initialised() const { return initialised_; }

    // The new controller's handle, for setting its axes and buttons; null on failure.
    SDL_Joystick* Attach(int axes = 4, int buttons = 32) {
        // The result is a device index, which is negative on failure and may change when other
        // devices go; the handle opened from it is what the tests keep.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
        if (index < 0) return nullptr;
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        if (handle) handles_.push_back(handle);
        return handle;
    }
    // SDL detaches by device index, which shifts as devices come and go, so the current index is
    // looked up through the instance ID, which stays the same. The handle itself stays open until
    // the destructor closes it.
    void Detach(SDL_Joystick* handle) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }

  private:
    bool initialised_ = false;
    std::vector<SDL_Joystick*> handles_;
};

// One CJoystick with the controllers of the test; released at the end.
class WindowJoystick : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(controllers_.Initialised()) << SDL_GetError(); }
    // The object is counted, so the test gives back its reference instead of deleting it. This
    // happens while the screen saver record and the controllers still exist.
    void TearDown() override {
        if (joystick_) joystick_->Release();
    }
    // The switch has to be set before Init, which opens the controllers. Those a test wants seen
    // must be attached before this call, since later ones are not picked up.
    CJoystick& Open(bool enabled = true) {
        joystick_ = new CJoystick(screensaver_);
        joystick_->SetEnabled(enabled);
        EXPECT_TRUE(joystick_->Init());
        return *joystick_;
    }

    VirtualControllers controllers_;
    ScreensaverRecord screensaver_;
    CJoystick* joystick_ = nullptr;
};

// One raw axis value and what it must give: the two direction states of that axis and the activity
// told to the screen saver.
struct AxisCase {
    int16_t value;
    bool low;  // left on X, up on Y
    bool high; // right on X, down on Y
    bool active;
};

// States 1 to 4 are left, right, up and down. The cases sit on both sides of two limits. A
// direction starts at -10924 and at 10923, about a third of the range. Activity starts at 3277,
// because a tenth of 32768 is 3276.8, so a slight push is activity without being a direction.
TEST_F(WindowJoystick, TheStickGivesDirectionsAxesAndActivity) {
    const AxisCase cases[] = {
        {-10924, true, false, true},  {-10923, false, false, true}, {10923, false, true, true},
        {10922, false, false, true},  {0, false, false, false},     {-1, false, false, false},
        {3277, false, false, true},   {3276, false, false, false},  {-3277, false, false, true},
        {-32768, true, false, true},  {32767, false, true, true},
    };
    SDL_Joystick* pad = controllers_.Attach();
    ASSERT_NE(pad, nullptr);
    CJoystick& joystick = Open();
    ASSERT_EQ(joystick.GetNumof(), 1);
    for (int stick = 0; stick < 2; ++stick) {
        for (const AxisCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "axis " << stick << " at " << c.value);
            // Both axes go back to the centre first. Otherwise the 32767 that ends the round for X
            // would still read as "right" during the round for Y.
            SDL_JoystickSetVirtualAxis(pad, 0, 0);
            SDL_JoystickSetVirtualAxis(pad, 1, 0);
            SDL_JoystickSetVirtualAxis(pad, stick, c.value);
            EXPECT_TRUE(joystick.Update());
            EXPECT_EQ(joystick.GetButton(0, stick == 0 ? 1 : 3), c.low);
            EXPECT_EQ(joystick.GetButton(0, stick == 0 ? 2 : 4), c.high);
            // The first direction of the other axis must stay off, which shows that the axes are
            // not mixed up.
            EXPECT_FALSE(joystick.GetButton(0, stick == 0 ? 3 : 1));
            // Dividing by 32768 makes the lowest value exactly -1, while the highest stays just
            // below 1.
            EXPECT_FLOAT_EQ(joystick.GetAxis(0, stick), c.value / 32768.0f);
            EXPECT_EQ(screensaver_.last, std::optional<bool>(c.active));
        }
    }
    // At rest the axes lie within a hair of the centre.
    EXPECT_LT(std::abs(joystick.GetAxis(0, 0)), 0.0001f);
}

// SDL's button n is state n + 5, so button 31 is state 36, the last one. SDL's axis 2 is read at
// index 2, but axis 3 at index 5; the indexes 3 and 4 read zero. A state, axis or controller out
// of range gives false or zero.
TEST_F(WindowJoystick, ButtonsAndTheOtherAxesAreReadInRangeOnly) {
    SDL_Joystick* pad = controllers_.Attach();
    ASSERT_NE(pad, nullptr);
    CJoystick& joystick = Open();
    // The last of the 32 buttons, to reach the upper end of the states.
    SDL_JoystickSetVirtualButton(pad, 31, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, 2, -16384);
    SDL_JoystickSetVirtualAxis(pad, 3, 8192);
    joystick.Update();
    EXPECT_EQ(screensaver_.last, std::optional<bool>(true));
    EXPECT_TRUE(joystick.GetButton(0, 36)); // SDL's button 31
    EXPECT_FALSE(joystick.GetButton(0, 5));
    EXPECT_FALSE(joystick.GetButton(0, 0));
    EXPECT_FALSE(joystick.GetButton(0, 37));
    EXPECT_FALSE(joystick.GetButton(-1, 36));
    EXPECT_FALSE(joystick.GetButton(1, 36));
    EXPECT_FLOAT_EQ(joystick.GetAxis(0, 2), -0.5f);
    EXPECT_FLOAT_EQ(joystick.GetAxis(0, 5), 0.25f);
    EXPECT_EQ(joystick.GetAxis(0, 3), 0.0f);
    EXPECT_EQ(joystick.GetAxis(0, 4), 0.0f);
    EXPECT_EQ(joystick.GetAxis(1, 0), 0.0f);
    EXPECT_EQ(joystick.GetAxis(-1, 0), 0.0f);
    // Button 0 alone is activity too; state 0 is never set.
    SDL_JoystickSetVirtualButton(pad, 31, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    // The axes return to the centre so that button 0 is the only possible cause of activity.
    SDL_JoystickSetVirtualAxis(pad, 2, 0);
    SDL_JoystickSetVirtualAxis(pad, 3, 0);
    joystick.Update();
    EXPECT_TRUE(joystick.GetButton(0, 5));
    EXPECT_FALSE(joystick.GetButton(0, 0));
    EXPECT_EQ(screensaver_.last, std::optional<bool>(true));
}

// With one axis and two buttons, full right gives state 2 and button 1 gives state 6. Whatever the
// device lacks reads as released or centred.
TEST_F(WindowJoystick, MissingAxesAndButtonsRest) {
    SDL_Joystick* pad = controllers_.Attach(1, 2);
    ASSERT_NE(pad, nullptr);
    CJoystick& joystick = Open();
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED);
    joystick.Update();
    EXPECT_TRUE(joystick.GetButton(0, 2));
    EXPECT_TRUE(joystick.GetButton(0, 6));
    EXPECT_FALSE(joystick.GetButton(0, 3));
    EXPECT_FALSE(joystick.GetButton(0, 4));
    EXPECT_FALSE(joystick.GetButton(0, 7));
    EXPECT_EQ(joystick.GetAxis(0, 1), 0.0f);
    EXPECT_EQ(joystick.GetAxis(0, 5), 0.0f);
}

// A controller keeps its place after it is gone: the count stays 2 and the second one is still
// number 1. The third, attached after Init, does not change the count.
TEST_F(WindowJoystick, AControllerThatGoesAwayReadsReleasedAndLaterOnesAreNotSeen) {
    SDL_Joystick* first = controllers_.Attach();
    SDL_Joystick* second = controllers_.Attach();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CJoystick& joystick = Open();
    ASSERT_EQ(joystick.GetNumof(), 2);
    // Well past the limit for "left", so state 1 would stay set if the directions were still
    // worked out from the axis value kept after the detach.
    SDL_JoystickSetVirtualAxis(first, 0, -20000);
    SDL_JoystickSetVirtualButton(first, 4, SDL_PRESSED);
    joystick.Update();
    ASSERT_TRUE(joystick.GetButton(0, 9));
    controllers_.Detach(first);
    joystick.Update();
    EXPECT_FALSE(joystick.GetButton(0, 1));
    EXPECT_FALSE(joystick.GetButton(0, 9));
    EXPECT_FLOAT_EQ(joystick.GetAxis(0, 0), -20000 / 32768.0f); // the last reading stays
    EXPECT_EQ(screensaver_.last, std::optional<bool>(false));   // and is no activity
    // The other one still counts.
    SDL_JoystickSetVirtualButton(second, 0, SDL_PRESSED);
    joystick.Update();
    EXPECT_TRUE(joystick.GetButton(1, 5));
    EXPECT_EQ(screensaver_.last, std::optional<bool>(true));
    ASSERT_NE(controllers_.Attach(), nullptr);
    joystick.Update();
    EXPECT_EQ(joystick.GetNumof(), 2);
}

// The button is held throughout, yet Update succeeds and reports no activity, because no
// controller was opened.
TEST_F(WindowJoystick, DisabledThereAreNoControllersButTheScreenSaverIsStillTold) {
    SDL_Joystick* pad = controllers_.Attach();
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    CJoystick& joystick = Open(false);
    EXPECT_EQ(joystick.GetNumof(), 0);
    EXPECT_TRUE(joystick.Update());
    EXPECT_EQ(screensaver_.last, std::optional<bool>(false));
    EXPECT_FALSE(joystick.GetButton(0, 5));
}

// The window's joystick: made with the window, opened when it opens, let go when it closes.
class WindowJoystickOfTheWindow : public testing::Test {
  protected:
    // The controller is attached before the system and its window exist, so it is there when the
    // window opens its joystick.
    void SetUp() override {
        setenv("ORBISK_HEADLESS", "1", 1);
        ASSERT_TRUE(controllers_.Initialised());
        ASSERT_NE(controllers_.Attach(), nullptr);
        system_ = std::make_unique<CMainSystem>();
        window_test::FlushEvents();
    }
    void TearDown() override {
        system_.reset();
        window_test::FlushEvents();
    }

    CMainWindow& Window() {
        return *static_cast<CMainWindow*>(static_cast<IShutdown*>(system_->GetInterface(&IID_IShutdown)));
    }
    // Each answer that is not null carries a reference, which the caller has to release.
    IJoystick* Ask() { return static_cast<IJoystick*>(system_->GetInterface(&IID_IJoystick)); }
    // A failed ASSERT in here leaves only this helper, and the test itself goes on.
    void Open() {
        ASSERT_TRUE(Window().Create("game", 64, 48, platform::ToSystemPath(hostFolder_.Path()) + "\\"));
    }

    // Declared first and so destroyed last, after the system that uses the devices.
    VirtualControllers controllers_;
    TemporaryFolder hostFolder_{"window-joystick"};
    std::unique_ptr<CMainSystem> system_;
};

// Of the four references, two are released before the close, which leaves the window's and the
// test's. Closing the window drops its own, so the object lives on with no controllers, and the
// last Release answers 0.
TEST_F(WindowJoystickOfTheWindow, HeldPastTheWindowItHasNoControllers) {
    IJoystick* joystick = Ask();
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->GetNumof(), 0); // nothing opened before the window
    Open();
    EXPECT_EQ(joystick->GetNumof(), 1);
    IJoystick* again = Ask();
    EXPECT_EQ(again, joystick);
    EXPECT_EQ(joystick->AddRef(), 4); // the window's, and one for each answer
    joystick->Release();
    again->Release();
    // This only posts the request; the loop pumps until the window has taken it and PumpMessages
    // answers false.
    Window().PostCloseRequest();
    while (Window().PumpMessages()) {
    }
    EXPECT_EQ(Window().GetHandle(), nullptr);
    EXPECT_EQ(Ask(), nullptr);
    EXPECT_EQ(joystick->GetNumof(), 0);
    EXPECT_TRUE(joystick->Update());
    EXPECT_EQ(joystick->Release(), 0);
}

TEST_F(WindowJoystickOfTheWindow, UseJoypadOffOpensNone) {
    // Must come before Open, because creating the window opens the controllers. The object itself
    // is still handed out, only without any.
    Window().SetJoystickEnabled(false);
    Open();
    IJoystick* joystick = Ask();
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->GetNumof(), 0);
    joystick->Release();
}

} // namespace
