// The game controllers on SDL's joysticks: polling, directions, buttons and axes.
#include "CJoystick.h"

namespace {

// An axis as an unsigned 16-bit position, 32768 at rest; a missing axis rests.
int32_t RawAxis(SDL_Joystick* joystick, int32_t axisCount, int32_t axis) {
    // SDL reports -32768 to 32767; the shift makes that 0 to 65535, with the centre at 32768.
    return axis < axisCount ? SDL_JoystickGetAxis(joystick, axis) + 32768 : 32768;
}

// The stick's thirds: the outer ones are a direction.
constexpr int32_t kLowThird = 21844;
// 0 to 21844 and 43691 to 65535 hold 21845 positions each, and the resting 32768 falls between
// them, so a missing axis gives no direction.
constexpr int32_t kHighThird = 43691;
// Any axis beyond this counts as use.
constexpr float kActiveAxis = 0.1f;

} // namespace

int32_t CJoystick::Release() {
    const int32_t left = --references_;
    // The object frees itself with the last reference, so no member may be touched after the
    // delete.
    if (left <= 0) {
        delete this;
        return 0;
    }
    return left;
}

bool CJoystick::Init() {
    // Disabled controllers count as success: the list stays empty and the queries answer false or
    // 0.
    if (!enabled_) return true;
    // A repeated Init first closes the earlier handles and ends the earlier subsystem start, so
    // neither piles up.
    ReleaseAll();
    // Controllers are read while another window has the focus, too.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    systemStarted_ = true;
    // The list is built only here; a controller plugged in later is not added until Init runs
    // again.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // One that cannot be opened is passed over.
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (!joystick) continue;
        Controller controller;
        controller.joystick = joystick;
        controller.axisCount = SDL_JoystickNumAxes(joystick);
        controller.buttonCount = SDL_JoystickNumButtons(joystick);
        // Device numbers are places in this list, so after a skipped controller they no longer
        // match SDL's indices.
        controllers_.push_back(controller);
    }
    return true;
}

void CJoystick::ReleaseAll() {
    for (Controller& controller : controllers_)
        SDL_JoystickClose(controller.joystick);
    controllers_.clear();
    // Quit comes after the handles are closed, and only when Init's start succeeded, since SDL
    // counts starts and quits of a subsystem.
    if (systemStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    systemStarted_ = false;
}

bool CJoystick::Update() {
    bool activity = false;
    // One call refreshes the state of all open joysticks, which Poll then reads.
    if (!controllers_.empty()) SDL_JoystickUpdate();
    for (Controller& controller : controllers_) {
        bool active = false;
        if (Poll(controller, active) && active) activity = true;
    }
    // Called on every update, idle ones included: false ends the disabled state, and the 30
    // seconds run from the last update with activity.
    screensaver_.SetDisable(activity);
    return true;
}

bool CJoystick::Poll(Controller& controller, bool& active) {
    active = false;
    SDL_Joystick* joystick = controller.joystick;
    // An unplugged controller keeps its place in the list, but its flags are cleared so that no
    // button stays held.
    if (!SDL_JoystickGetAttached(joystick)) {
        controller.states.fill(0);
        return false;
    }
    const int32_t x = RawAxis(joystick, controller.axisCount, 0);
    const int32_t y = RawAxis(joystick, controller.axisCount, 1);
    std::array<int32_t, kStateCount>& states = controller.states;
    // Slots 1 to 4 are low x, high x, low y and high y; the buttons follow from slot 5.
    states[1] = x <= kLowThird;
    states[2] = x >= kHighThird;
    states[3] = y <= kLowThird;
    states[4] = y >= kHighThird;
    for (int32_t button = 0; button < kButtonCount; ++button)
        states[5 + button] = button < controller.buttonCount && SDL_JoystickGetButton(joystick, button) != 0;
    for (int32_t state : states)
        if (state != 0) active = true;
    const int32_t raw[4] = {x, y, RawAxis(joystick, controller.axisCount, 2),
                            RawAxis(joystick, controller.axisCount, 3)};
    for (size_t axis = 0; axis < 4; ++axis) {
        // Maps 0 to -1.0, 32768 to 0.0 and 65535 to just under 1.0.
        const float value = static_cast<float>(raw[axis] - 32768) * (1.0f / 32768.0f);
        controller.axes[axis] = value;
        // The margin keeps slight drift at rest from counting as use. It is narrower than the
        // direction zone, which begins at about a third of the way out.
        if (value < -kActiveAxis || value > kActiveAxis) active = true;
    }
    return true;
}

bool CJoystick::GetButton(int32_t device, int32_t button) {
    // The button number is a slot of the state array, so 1 to 4 ask for stick directions and 5 is
    // the controller's first button.
    if (device < 0 || device >= GetNumof() || button < 0 || button >= kStateCount) return false;
    return controllers_[static_cast<size_t>(device)].states[static_cast<size_t>(button)] != 0;
}

float CJoystick::GetAxis(int32_t device, int32_t axis) {
    if (device < 0 || device >= GetNumof()) return 0.0f;
    const std::array<float, 4>& axes = controllers_[static_cast<size_t>(device)].axes;
    // Axis numbers are not slots here: the fourth stored axis answers to 5, while 3 and 4 read as
    // 0.
    switch (axis) {
    case 0:
        return axes[0];
    case 1:
        return axes[1];
    case 2:
        return axes[2];
    case 5:
        return axes[3];
    default:
        return 0.0f;
    }
}
