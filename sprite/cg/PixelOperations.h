// PixelOperations: the two colour operations the game applies to a sprite's own pixels.
#pragma once

#include "ISurface.h"

#include <cstdint>

// Copies the colour bytes of the source pixels whose alpha reaches `border` (limited to 0
// to 255) into the destination rectangle, both rectangles cut to their surfaces together;
// the destination's alpha never changes. Needs a destination with colour and a source
// with colour and alpha; otherwise nothing happens.
void BlendAMapBin(ISurface* destination, int32_t dstX, int32_t dstY, ISurface* source, int32_t srcX, int32_t srcY,
                  int32_t width, int32_t height, int32_t border);

// Rotates the colour bytes of each pixel in the rectangle (cut to the surface): by one
// place for rotate % 3 = 1, by two for -1, 2 and -2, not at all for 0. Alpha is kept.
void RotateRGB(ISurface* surface, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rotate);
