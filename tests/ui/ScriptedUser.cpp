// Pushes the scripted clicks and key presses into the dialog window, one step every few
// frames, so that each press and release has been drawn before the next step.
#include "ScriptedUser.h"

#include <gtest/gtest.h>

namespace {

// The frame count goes up before it is tested, so the first step runs on frame 3, the second on
// frame 6, and the limit of 600 leaves room for 200 steps.
constexpr int kFramesPerStep = 3;
// A dialog still open after this many frames has not reacted to the script.
constexpr int kFrameLimit = 600;

// SDL_Event is a union, so only the member that matches the type may be filled. Coordinates lose
// their fraction: 16.5 becomes 16.
void PushMouse(uint32_t windowId, Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
    } else {
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&event);
}

void PushKey(uint32_t windowId, Uint32 type, SDL_Scancode key) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = windowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is set; the key symbol stays zero.
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

} // namespace

ScriptedUser::ScriptedUser() {
    // Both variables must be in place before a dialog opens, so a test creates the user before it
    // runs the dialog.
    environment_.Set("ORBISK_HEADLESS", std::nullopt);
    environment_.Set("SDL_VIDEODRIVER", "dummy");
    // The observer keeps a bare pointer to this object, which is why the destructor clears it
    // before the members go.
    platform::ui::SetDialogObserver(&ScriptedUser::Observe, this);
}

ScriptedUser::~ScriptedUser() {
    platform::ui::SetDialogObserver(nullptr, nullptr);
}

void ScriptedUser::ClickAt(float x, float y) {
    steps_.push_back([x, y](platform::ui::Dialog&, uint32_t windowId) {
        PushMouse(windowId, SDL_MOUSEMOTION, x, y);
        PushMouse(windowId, SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(windowId, SDL_MOUSEBUTTONUP, x, y);
    });
}

void ScriptedUser::Click(int32_t controlId) {
    steps_.push_back([controlId](platform::ui::Dialog& dialog, uint32_t windowId) {
        // The control is looked up when the step runs, since no dialog need exist when the script
        // is written. A failed assertion leaves this step only, and the later ones still run.
        const platform::ui::Control* control = dialog.Find(controlId);
        ASSERT_NE(control, nullptr) << "no control " << controlId;
        // The point lies 6 to the right of the left edge, at half height: a control at 10, 20 with
        // height 14 is clicked at 16, 27.
        const float x = control->rect.x + 6, y = control->rect.y + control->rect.height / 2;
        PushMouse(windowId, SDL_MOUSEMOTION, x, y);
        PushMouse(windowId, SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(windowId, SDL_MOUSEBUTTONUP, x, y);
    });
}

void ScriptedUser::Press(SDL_Scancode key) {
    steps_.push_back([key](platform::ui::Dialog&, uint32_t windowId) {
        PushKey(windowId, SDL_KEYDOWN, key);
        PushKey(windowId, SDL_KEYUP, key);
    });
}

void ScriptedUser::CloseWindow() {
    steps_.push_back([](platform::ui::Dialog&, uint32_t windowId) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
    });
}

void ScriptedUser::Observe(platform::ui::Dialog& dialog, uint32_t windowId, void* context) {
    ScriptedUser& self = *static_cast<ScriptedUser*>(context);
    ++self.frames_;
    // Copied on each frame, so that the controls can still be read after the dialog has ended.
    self.lastControls_ = dialog.Layout().controls;
    if (self.frames_ % kFramesPerStep == 0 && self.next_ < self.steps_.size()) self.steps_[self.next_++](dialog, windowId);
    // A script that has run out leaves the dialog open: end it rather than hang the test.
    if (self.frames_ > kFrameLimit) {
        ADD_FAILURE() << "the dialog did not end";
        dialog.End(-2);
    }
}
