// PixelOperations: clipping the two rectangles and walking the pixels.
#include "PixelOperations.h"

#include <algorithm>

// Edits 32-bit pixels in place within a rectangle clipped to the surfaces: one function copies the
// colour of source pixels whose alpha reaches a border, the other permutes the three colour bytes.
// Neither changes the alpha byte of the surface it writes, and an empty rectangle after clipping
// leaves everything as it was.
void BlendAMapBin(ISurface* destination, int32_t dstX, int32_t dstY, ISurface* source, int32_t srcX, int32_t srcY,
                  int32_t width, int32_t height, int32_t border) {
    if (!destination || !destination->HasPixel() || !source || !source->HasPixel() || !source->HasAlpha()) return;
    // 64-bit edges: positions and sizes come from the game unchecked.
    int64_t x0 = dstX, x1 = int64_t{dstX} + width, y0 = dstY, y1 = int64_t{dstY} + height;
    int64_t sx0 = srcX, sx1 = int64_t{srcX} + width, sy0 = srcY, sy1 = int64_t{srcY} + height;
    const int64_t dw = destination->Width(), dh = destination->Height();
    const int64_t sw = source->Width(), sh = source->Height();
    // Each cut is made to both rectangles so that pixels stay paired: dstX -3, srcX 5 and width 10
    // give target 0 to 7 and source 8 to 15. The later source cuts only shrink the target, so its
    // bounds still hold.
    if (x0 < 0) sx0 -= x0, x0 = 0;
    if (y0 < 0) sy0 -= y0, y0 = 0;
    if (x1 > dw) sx1 -= x1 - dw, x1 = dw;
    if (y1 > dh) sy1 -= y1 - dh, y1 = dh;
    if (sx0 < 0) x0 -= sx0, sx0 = 0;
    if (sy0 < 0) y0 -= sy0, sy0 = 0;
    if (sx1 > sw) x1 -= sx1 - sw, sx1 = sw;
    if (sy1 > sh) y1 -= sy1 - sh, sy1 = sh;
    if (x0 >= x1 || y0 >= y1 || sx0 >= sx1 || sy0 >= sy1) return;
    // A border of 0 or less lets every pixel through; one above 255 acts as 255, passing only full
    // alpha.
    const int32_t limit = std::clamp(border, 0, 255);
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* d = destination->PixelAddress(static_cast<int32_t>(x0), static_cast<int32_t>(y));
        const uint8_t* s =
            source->PixelAddress(static_cast<int32_t>(sx0), static_cast<int32_t>(sy0 + y - y0));
        for (int64_t x = x0; x < x1; ++x, d += 4, s += 4)
            if (s[3] >= limit) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
}

void RotateRGB(ISurface* surface, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rotate) {
    if (!surface || !surface->HasPixel()) return;
    const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + width, surface->Width());
    const int64_t y1 = std::min<int64_t>(int64_t{y} + height, surface->Height());
    // Three turns restore the colours, so 4 acts as 1. One turn makes bytes 10, 20, 30 into 30,
    // 10, 20; two make them 20, 30, 10.
    const int32_t turn = rotate % 3;
    if (x0 >= x1 || y0 >= y1 || turn == 0) return;
    uint8_t* row = surface->PixelAddress(static_cast<int32_t>(x0), static_cast<int32_t>(y0));
    if (!row) return;
    const int32_t pitch = surface->Pitch();
    for (int64_t line = y0; line < y1; ++line, row += pitch)
        for (uint8_t* p = row; p < row + 4 * (x1 - x0); p += 4) {
            // All three bytes are read first because the writes go over them.
            const uint8_t b = p[0], g = p[1], r = p[2];
            if (turn == 1)
                p[0] = r, p[1] = b, p[2] = g;
            else
                p[0] = g, p[1] = r, p[2] = b;
        }
}
