// The lock keys' toggle states from SDL's modifier state, which every library in the
// process shares: SDL is one shared library however many copies of this layer exist.
#include "LockKeys.h"

#include <SDL.h>

namespace platform {

bool IsScrollLockToggled() {
    return (SDL_GetModState() & KMOD_SCROLL) != 0;
}

} // namespace platform
