// Clipping in 64 bits, so that no coordinate plus size can wrap.
#include "Clip.h"

#include <algorithm>

namespace lindeth {

namespace {

// Cuts [start, start + length) of one axis to [0, limit) and moves `other` by what was cut
// at the front.
void ClipAxis(int64_t& start, int64_t& other, int64_t& length, int64_t limit) {
    if (start < 0) {
        length += start;
        other -= start;
        start = 0;
    }
    length = std::min(length, limit - start);
}

} // namespace

bool ClipToDestination(ISurface* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                       Span& span) {
    int64_t dx = x, dy = y, w = width, h = height, unused = 0;
    ClipAxis(dx, unused, w, destination->Width());
    ClipAxis(dy, unused, h, destination->Height());
    if (w <= 0 || h <= 0) return false;
    span = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), 0, 0,
            static_cast<int32_t>(w),  static_cast<int32_t>(h)};
    return true;
}

bool ClipToBoth(ISurface* destination, int32_t dx, int32_t dy, ISurface* source, int32_t sx, int32_t sy,
                int32_t width, int32_t height, Span& span) {
    int64_t x = dx, y = dy, u = sx, v = sy, w = width, h = height;
    ClipAxis(x, u, w, destination->Width());
    ClipAxis(y, v, h, destination->Height());
    ClipAxis(u, x, w, source->Width());
    ClipAxis(v, y, h, source->Height());
    if (w <= 0 || h <= 0) return false;
    span = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(u),
            static_cast<int32_t>(v), static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

} // namespace lindeth
