// Test helper: an ISurface owned by the test, with chosen planes, depth and row padding.
#pragma once

#include "ISurface.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Keeps its pixels in one zeroed vector, row after row with padding behind each, and answers the
// ISurface calls from values fixed at construction. Reference counts are ignored, so the test's
// own variable decides how long it lives.
class CTestSurface final : public ISurface {
  public:
    CTestSurface(int32_t width, int32_t height, bool pixel = true, bool alpha = true, int32_t bits = 32,
                 int32_t padding = 8)
        : width_(width), height_(height), bits_(bits), pitch_(width * bits / 8 + padding), pixel_(pixel),
          alpha_(alpha), bytes_(size_t(pitch_) * height, 0) {}

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }
    // Coordinates are not checked. With width 21 and the defaults the pitch is 84 + 8 = 92, so (3,
    // 2) lies at 184 + 12 = 196.
    uint8_t* PixelAddress(int32_t x, int32_t y) override {
        return bytes_.data() + y * pitch_ + x * bits_ / 8;
    }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return bits_; }
    int32_t Pitch() override { return pitch_; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return pixel_; }
    bool HasAlpha() override { return alpha_; }

    // Reads four bytes, so it needs a 32-bit surface.
    uint32_t Pixel(int x, int y) {
        uint32_t value;
        std::memcpy(&value, PixelAddress(x, y), 4);
        return value;
    }
    void SetPixel(int x, int y, uint32_t value) { std::memcpy(PixelAddress(x, y), &value, 4); }
    // Every pixel a different value (0xAARRGGBB), from `base` on.
    void FillPattern(uint32_t base) {
        // The factor is odd, so the products stay distinct modulo 2^32. From 0x8C402010 the next
        // pixel is 0x8D432517.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                SetPixel(x, y, base + uint32_t(y * width_ + x) * 0x01030507u);
    }
    // The row padding stays untouched by every operation.
    bool PaddingIsClear() const {
        for (int y = 0; y < height_; ++y)
            for (int32_t i = width_ * bits_ / 8; i < pitch_; ++i)
                if (bytes_[size_t(y) * pitch_ + i] != 0) return false;
        return true;
    }

  private:
    // pitch_ must stay declared before bytes_, whose size is computed from it.
    int32_t width_, height_, bits_, pitch_;
    bool pixel_, alpha_;
    std::vector<uint8_t> bytes_;
};
