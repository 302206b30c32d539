// CDIBSurface: the canvas's buffer comes and goes with Create and Release.
#include "DIBSurface.h"

bool CDIBSurface::Create(int64_t width, int64_t height) { return plane_.Create(width, height); }

int32_t CDIBSurface::Release() {
    plane_.Free();
    return 0;
}
