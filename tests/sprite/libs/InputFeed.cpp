// InputFeed: a test library that a game lists in LoadDLL to feed itself input. Each
// export pushes one SDL event, which the host takes at the game's next system.Peek.
#include "Interface.h"
#include "SdlInput.h"

ORBISK_EXPORT void Feed_Key(int32_t scancode, bool down) {
    window_test::PushKey(static_cast<SDL_Scancode>(scancode), down);
}

// SDL's button numbers: 1 left, 2 middle, 3 right; client coordinates.
ORBISK_EXPORT void Feed_Button(int32_t button, bool down, int32_t x, int32_t y) {
    window_test::PushButton(static_cast<uint8_t>(button), down, x, y);
}

ORBISK_EXPORT void Feed_Motion(int32_t x, int32_t y) {
    window_test::PushMotion(x, y);
}

ORBISK_EXPORT void Feed_Wheel(int32_t notches) {
    window_test::PushWheel(notches);
}

// An SDL window event id (focus gained 12, focus lost 13, ...).
ORBISK_EXPORT void Feed_Window(int32_t eventId) {
    window_test::PushWindowEvent(static_cast<SDL_WindowEventID>(eventId));
}
