// CSurface: a counted 32-bit surface, B, G, R, A per pixel, rows 16-byte aligned.
#pragma once

#include "ISurface.h"
#include "RefCounted.h"

#include <cstdint>

class CSurface final : public CRefCounted<ISurface, CSurface> {
  public:
    enum class Planes { ColorAndAlpha, ColorOnly, AlphaOnly };

    // Null when the size is not allowed (SurfaceLimits.h) or memory runs out. Colour-only
    // surfaces start opaque black, the others all zero.
    static CSurface* Make(int32_t width, int32_t height, Planes planes);
    // The same for a writer that stores every pixel itself (a decoder): the pixels start
    // undefined, only the row padding is cleared.
    static CSurface* MakeForWriting(int32_t width, int32_t height, Planes planes);
    ~CSurface();

    // The alpha is the A byte of each pixel, so an alpha-only surface is addressed
    // through PixelAddress too and no separate alpha plane exists.
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return bits_ + y * pitch_ + x * 4; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return static_cast<int32_t>(pitch_); }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return planes_ != Planes::AlphaOnly; }
    bool HasAlpha() override { return planes_ != Planes::ColorOnly; }

  private:
    static CSurface* Allocate(int32_t width, int32_t height, Planes planes);
    CSurface(uint8_t* bits, int32_t width, int32_t height, int64_t pitch, Planes planes)
        : bits_(bits), width_(width), height_(height), pitch_(pitch), planes_(planes) {}

    uint8_t* bits_;
    int32_t width_;
    int32_t height_;
    int64_t pitch_;
    Planes planes_;
};
