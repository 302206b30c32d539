// PointerAtLoad.so: a test library that, when the host loads it, moves the mouse to the
// point named by DEMO_POINTER_AT ("x,y") and presses the left button there, as a player
// would before the first frame. The events wait in SDL's queue for the game's first pump.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void PressAtLoad() {
    const char* at = std::getenv("DEMO_POINTER_AT");
    int x = 0, y = 0;
    if (!at || std::sscanf(at, "%d,%d", &x, &y) != 2) return;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = x;
    press.button.y = y;
    SDL_PushEvent(&press);
}

} // namespace
