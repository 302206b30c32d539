// Backend events as window messages, posted messages and timers.
#include "MessageQueue.h"
#include "CWindow.h"
#include "FakeClock.h"
#include "SdlInput.h"

#include "VirtualKeys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace window_test;

// Checks how the queue turns SDL events into window messages, and how posted messages, timers and
// window destruction affect what it delivers. A test pushes SDL events or posts to the window,
// then Drain or Single empties the queue through Peek and the messages are compared. Time comes
// from the shared fakeNow, so timers move only when a test advances it. The SDL queue is shared by
// the process and is flushed around each test.
class PlainWindow : public CWindow {
  public:
    PlainWindow() {
        title_ = "test";
        initialClientWidth_ = 64;
        initialClientHeight_ = 48;
    }
};

class WindowMessageQueue : public testing::Test {
  protected:
    void SetUp() override {
        fakeNow = 1000;
        backend_ = platform::CreateWindowBackend("headless");
        ASSERT_TRUE(window_.Create(*backend_, queue_));
        // Flushed after the window is created, so that events from its creation do not count among
        // those a test pushes.
        FlushEvents();
    }
    void TearDown() override { FlushEvents(); }

    // Ends when Peek finds nothing more. Due timers are delivered here too; the clock stands still
    // during the loop, so a timer cannot come due again within it.
    std::vector<Message> Drain() {
        std::vector<Message> messages;
        Message message;
        while (queue_.Peek(message))
            messages.push_back(message);
        return messages;
    }

    // The one message the events pushed so far make.
    Message Single() {
        std::vector<Message> messages = Drain();
        EXPECT_EQ(messages.size(), 1u);
        // The count check does not stop the test, so an empty result becomes a default message
        // instead of a read from an empty vector.
        return messages.empty() ? Message{} : messages.front();
    }

    // Members are destroyed in reverse order, so the window goes before the queue and the backend
    // it was created with.
    std::unique_ptr<platform::WindowBackend> backend_;
    MessageQueue queue_{FakeClock};
    PlainWindow window_;
};

TEST_F(WindowMessageQueue, KeysArriveAsVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        uint16_t modifiers;
        uint32_t message;
        int32_t virtualKey;
    };
    // Left and right variants fold into one virtual key. Digit 0 has its own row because SDL
    // numbers it after 9, while the virtual keys follow the characters '0' to '9'.
    const Case cases[] = {
        {SDL_SCANCODE_A, 0, wm::KeyDown, 'A'},
        {SDL_SCANCODE_1, 0, wm::KeyDown, '1'},
        {SDL_SCANCODE_0, 0, wm::KeyDown, '0'},
        {SDL_SCANCODE_RETURN, 0, wm::KeyDown, platform::vk::Return},
        {SDL_SCANCODE_LCTRL, 0, wm::KeyDown, platform::vk::Control},
        {SDL_SCANCODE_RSHIFT, 0, wm::KeyDown, platform::vk::Shift},
        {SDL_SCANCODE_KP_5, 0, wm::KeyDown, platform::vk::Numpad0 + 5},
        {SDL_SCANCODE_F12, 0, wm::KeyDown, platform::vk::F1 + 11},
        {SDL_SCANCODE_LEFT, 0, wm::KeyDown, platform::vk::Left},
        // With Alt, Alt itself and F10 are the system's keys.
        {SDL_SCANCODE_X, KMOD_LALT, wm::SysKeyDown, 'X'},
        {SDL_SCANCODE_LALT, 0, wm::SysKeyDown, platform::vk::Menu},
        {SDL_SCANCODE_F10, 0, wm::SysKeyDown, platform::vk::F10},
    };
    for (const Case& c : cases) {
        PushKey(c.scancode, true, c.modifiers);
        Message message = Single();
        EXPECT_EQ(message.message, c.message) << c.virtualKey;
        EXPECT_EQ(message.wParam, static_cast<WParam>(c.virtualKey));
        EXPECT_EQ(message.window, &window_);
    }
    PushKey(SDL_SCANCODE_A, false);
    EXPECT_EQ(Single().message, wm::KeyUp);
}

TEST_F(WindowMessageQueue, KeysWithoutANumberAreDropped) {
    // This key has no virtual key here, and no message at all is made for it, not even one with
    // key 0.
    PushKey(SDL_SCANCODE_AUDIOPLAY, true);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowMessageQueue, ButtonsCarryTheClientPoint) {
    PushButton(SDL_BUTTON_LEFT, true, 5, 7);
    Message down = Single();
    EXPECT_EQ(down.message, wm::LButtonDown);
    // The point is packed with x in the low word and y in the high word, 7 * 65536 + 5 here, and
    // both are read back as signed 16-bit values.
    EXPECT_EQ(SignedLowWord(static_cast<uint64_t>(down.lParam)), 5);
    EXPECT_EQ(SignedHighWord(static_cast<uint64_t>(down.lParam)), 7);
    PushButton(SDL_BUTTON_RIGHT, false, 1, 1);
    EXPECT_EQ(Single().message, wm::RButtonUp);
    PushButton(SDL_BUTTON_MIDDLE, true, 1, 1);
    EXPECT_EQ(Single().message, wm::MButtonDown);
}

TEST_F(WindowMessageQueue, WheelNotchesAreOneHundredTwentyEach) {
    PushWheel(1);
    EXPECT_EQ(SignedHighWord(Single().wParam), 120);
    PushWheel(-2);
    EXPECT_EQ(SignedHighWord(Single().wParam), -240);
    // A turn too big for one message's 16 bits goes in several.
    PushWheel(1000);
    // 1000 notches make 120000, while a signed 16-bit word ends at 32767 and holds at most 273
    // whole notches. Only the sum is checked, so the way the turn is divided stays open.
    int32_t total = 0;
    for (const Message& message : Drain())
        total += SignedHighWord(message.wParam);
    EXPECT_EQ(total, 120000);
}

TEST_F(WindowMessageQueue, WindowStateBecomesActivationAndClose) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Message active = Single();
    EXPECT_EQ(active.message, wm::Activate);
    EXPECT_EQ(LowWord(active.wParam), wm::ActivateActive);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(LowWord(Single().wParam), wm::ActivateInactive);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Minimizing makes two messages in a fixed order: the activation change, with a non-zero high
    // word as the minimized mark, and then the size message.
    std::vector<Message> minimized = Drain();
    ASSERT_EQ(minimized.size(), 2u);
    EXPECT_EQ(minimized[0].message, wm::Activate);
    EXPECT_NE(HighWord(minimized[0].wParam), 0u);
    EXPECT_EQ(minimized[1].message, wm::Size);
    EXPECT_EQ(minimized[1].wParam, wm::SizeMinimized);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(Single().message, wm::Close);
}

TEST_F(WindowMessageQueue, ALostFocusReleasesTheLiveKeys) {
    PushKey(SDL_SCANCODE_B, true);
    Drain();
    EXPECT_TRUE(backend_->IsKeyDown('B'));
    // No key release is pushed, so the lost focus alone has to clear B. Without that the key would
    // seem held for as long as another window takes the input.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_FALSE(backend_->IsKeyDown('B'));
}

TEST_F(WindowMessageQueue, PostedMessagesComeFirst) {
    // The key is pushed before the message is posted, so the order below comes from priority and
    // not from arrival.
    PushKey(SDL_SCANCODE_A, true);
    window_.PostMessage(wm::CloseRequest);
    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, wm::CloseRequest);
    EXPECT_EQ(messages[1].message, wm::KeyDown);
}

TEST_F(WindowMessageQueue, ATimerIsDueAfterItsIntervalAndNeverPilesUp) {
    // The second argument is the timer's number, which returns in wParam; the interval counts as
    // over at exactly 200 ms, not at 199.
    queue_.SetTimer(&window_, 1, 200);
    fakeNow += 199;
    EXPECT_TRUE(Drain().empty());
    fakeNow += 1;
    Message tick = Single();
    EXPECT_EQ(tick.message, wm::Timer);
    EXPECT_EQ(tick.wParam, 1u);
    // 5000 ms span 25 intervals, yet one message comes out: missed ticks are merged, not repeated.
    fakeNow += 5000;
    EXPECT_EQ(Drain().size(), 1u);
    queue_.KillTimer(&window_, 1);
    fakeNow += 5000;
    EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowMessageQueue, ADestroyedWindowLeavesOnlyTheQuit) {
    // A timer and a posted message are both outstanding when the window goes, so both kinds must
    // be cleared; otherwise the queue would deliver a message for a destroyed window. The quit
    // message survives because it belongs to no window.
    queue_.SetTimer(&window_, 1, 200);
    window_.PostMessage(wm::Paint);
    window_.DestroyWindow(); // the default WM_DESTROY posts WM_QUIT
    fakeNow += 1000;
    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, wm::Quit);
    EXPECT_EQ(messages[0].window, nullptr);
    EXPECT_EQ(window_.GetHandle(), nullptr);
}

TEST_F(WindowMessageQueue, TheDefaultCloseDestroysTheWindow) {
    EXPECT_EQ(window_.WindowProc(wm::Close, 0, 0), 0);
    EXPECT_EQ(window_.GetHandle(), nullptr);
    // Messages without a handler of their own answer 0.
    EXPECT_EQ(window_.WindowProc(wm::SysKeyDown, 'X', 0), 0);
}

} // namespace
