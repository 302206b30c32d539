// Clipping of the rectangles that the graphics operations work on.
#pragma once

#include "ISurface.h"

#include <cstdint>

namespace lindeth {

// A rectangle of a destination and, for copies, the matching one of a source.
struct Span {
    int32_t dx, dy, sx, sy, width, height;
};

// A 32-bit surface that an operation may touch.
inline bool IsUsable(ISurface* surface) {
    return surface && surface->BitsPerPixel() == 32;
}

// The part of (x, y, width, height) inside the destination; false when nothing is left.
bool ClipToDestination(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                       Span& span);
// The part of a copy inside both surfaces, the other rectangle moved along; false when
// nothing is left.
bool ClipToBoth(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                int32_t width, int32_t height, Span& span);

} // namespace lindeth
