// ISurfaceFactory: the surface factory library's maker of counted 32-bit surfaces.
#pragma once

#include "ISurface.h"

// {65C9F15F-260C-474E-8712-F6990745B61F}
inline constexpr GUID IID_ISurfaceFactory = {
    0x65C9F15F, 0x260C, 0x474E, {0x87, 0x12, 0xF6, 0x99, 0x07, 0x45, 0xB6, 0x1F}};

// Every surface made here comes with one reference for the caller and frees itself at
// its last Release. Rows are 16-byte aligned; the alpha is the A byte of each pixel, so
// AlphaAddress is null and AlphaPitch 0. Sizes are refused (null) when not positive or
// beyond the maximum of 16384 pixels a side and 256 MiB of pixels; only 32 bits per
// pixel are made.
class ISurfaceFactory : public IInterface {
  public:
    // Colour and alpha: HasPixel and HasAlpha both true. Zero-filled.
    virtual ISurface* Create(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    // Colour only: HasAlpha false, every A byte 255. Opaque black.
    virtual ISurface* CreatePixelOnly(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
    // Alpha only: HasPixel false; the alpha is byte 3 at PixelAddress. Zero-filled.
    virtual ISurface* CreateAlphaOnly(int32_t width, int32_t height) = 0;
};
