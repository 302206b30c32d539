// ISurface and IMainSurface: a picture of pixels as every deliverable addresses it, and
// the host's main surface.
#pragma once

#include "Interface.h"

// {691A9267-E4E6-43FC-860E-C98604F0DDEB}
inline constexpr GUID IID_IMainSurface = {
    0x691A9267, 0xE4E6, 0x43FC, {0x86, 0x0E, 0xC9, 0x86, 0x04, 0xF0, 0xDD, 0xEB}};

// 32-bit pixels are B, G, R, A in memory, 24-bit ones B, G, R; the engine's coverage
// canvases are 8-bit. Addresses are base + x * bytes per pixel + y * pitch, without any
// bounds check. The alpha of a pixel is byte 3 at PixelAddress, read only when HasAlpha is
// true: an alpha-only surface (HasPixel false) still answers PixelAddress, its colour
// bytes carrying nothing.
class ISurface : public IInterface {
  public:
    virtual uint8_t* PixelAddress(int32_t x, int32_t y) = 0;
    virtual uint8_t* AlphaAddress(int32_t x, int32_t y) = 0; // null without an alpha plane
    virtual int32_t Width() = 0;
    virtual int32_t Height() = 0;
    virtual int32_t BitsPerPixel() = 0;
    virtual int32_t Pitch() = 0;        // bytes from one row to the next
    virtual int32_t AlphaPitch() = 0;
    virtual bool HasPixel() = 0;
    virtual bool HasAlpha() = 0;
};

// Borrowed from the host, never released by its users.
class IMainSurface : public ISurface {
  public:
    // Presents the rectangle on the window; the outcome is read with IUpdateResult.
    virtual void Update(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};
