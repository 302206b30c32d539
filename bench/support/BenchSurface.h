// BenchSurface: a 32-bit surface of random pixels on a 64-byte boundary, as pixman sees it too.
#pragma once

#include "ISurface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>

// Fills a 64-byte aligned buffer with seeded random words and serves it through ISurface.
// PixelAddress, Bytes and Words give views of the same memory, whose rows are packed without
// padding.
class BenchSurface final : public ISurface {
  public:
    // The same seed and size give the same pixels. The alpha flag changes only what HasAlpha
    // reports; the top byte is random either way.
    BenchSurface(int32_t width, int32_t height, bool alpha, uint32_t seed)
        : width_(width), height_(height), alpha_(alpha),
          pixels_(static_cast<uint32_t*>(std::aligned_alloc(64, size_t(width) * height * 4)), std::free) {
        std::mt19937 random(seed);
        std::generate_n(pixels_.get(), size_t(width) * height, [&] { return uint32_t(random()); });
    }
    // Nothing is counted: the surface lives as long as its C++ owner keeps it.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    // No bounds check; at width 100, pixel (3, 2) lies 12 + 800 = 812 bytes in.
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return Bytes() + 4 * x + Pitch() * y; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return 4 * width_; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return alpha_; }

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels_.get()); }
    uint32_t* Words() { return pixels_.get(); }

  private:
    int32_t width_, height_;
    bool alpha_;
    std::unique_ptr<uint32_t, decltype(&std::free)> pixels_;
};
