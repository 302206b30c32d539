// TestSurface: a 32-bit ISurface over memory of its own, with the padding of its pitch, a
// chosen alignment of its first pixel and guard bytes before and after the pixels.
#pragma once

#include "ISurface.h"

#include <cstdint>
#include <span>
#include <vector>

class TestSurface final : public ISurface {
  public:
    // The first pixel lies `phase` bytes past a 16-byte boundary (a multiple of 4); rows are
    // `pitch` bytes apart (at least 4 x width, a multiple of 4).
    TestSurface(int32_t width, int32_t height, int32_t pitch, int32_t phase, bool hasAlpha = false);
    // The same layout and bytes, at the same phase.
    TestSurface(const TestSurface& other);
    TestSurface& operator=(const TestSurface&) = delete;

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return first_ + 4 * x + pitch_ * y; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return pitch_; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return hasAlpha_; }

    uint8_t* Pixel(int32_t x, int32_t y) { return PixelAddress(x, y); }
    // The guard bytes, the rows with their padding, and the guard bytes after them.
    std::span<uint8_t> Region() { return {first_ - kGuardBytes, RegionSize()}; }
    std::span<const uint8_t> Region() const { return {first_ - kGuardBytes, RegionSize()}; }
    int32_t Phase() const { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(first_) % 16); }

  private:
    static constexpr size_t kGuardBytes = 64;

    size_t RegionSize() const { return 2 * kGuardBytes + static_cast<size_t>(pitch_) * height_; }

    std::vector<uint8_t> storage_;
    uint8_t* first_;
    int32_t width_;
    int32_t height_;
    int32_t pitch_;
    bool hasAlpha_;
};
