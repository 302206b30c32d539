// A library that assembled programs call to press Scroll Lock: it sets the toggle state
// in SDL's modifier state, where the machine reads it.
#include <SDL.h>

#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void SetScrollLock(int32_t on) {
    const SDL_Keymod state = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(on ? state | KMOD_SCROLL : state & ~KMOD_SCROLL));
}
