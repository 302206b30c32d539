// The process's active window: SDL's keyboard focus, or the headless window's flag kept as
// an SDL hint.
#include "ActiveWindow.h"

#include <SDL.h>

namespace platform {

namespace {
constexpr const char* kHeadlessActiveHint = "ORBISK_HEADLESS_WINDOW_ACTIVE";
}

bool ProcessHasActiveWindow() {
    if (SDL_GetHintBoolean(kHeadlessActiveHint, SDL_FALSE)) return true;
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetKeyboardFocus() != nullptr;
}

void PublishHeadlessWindowActive(bool active) {
    SDL_SetHintWithPriority(kHeadlessActiveHint, active ? "1" : "0", SDL_HINT_OVERRIDE);
}

} // namespace platform
