// A 32-bit surface in memory for the GPU tests, its rows wider than its pixels and
// filled with a pattern.
#pragma once

#include "ISurface.h"

#include <vector>

namespace gpu_test {

class TestSurface final : public ISurface {
  public:
    TestSurface(int32_t width, int32_t height) : width_(width), height_(height), bytes_(Pitch() * height) {
        for (size_t i = 0; i < bytes_.size(); ++i)
            bytes_[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return &bytes_[y * Pitch() + x * 4]; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return width_ * 4 + 12; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return false; }

  private:
    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> bytes_;
};

} // namespace gpu_test
