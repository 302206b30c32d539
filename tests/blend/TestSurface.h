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

    // What a kernel asked of the surface.
    struct Calls {
        int pixelAddress = 0;
        int32_t lastX = 0;
        int32_t lastY = 0;
        int pitch = 0;
        int other = 0;
    };

    int32_t AddRef() override {
        ++calls_.other;
        return 1;
    }
    int32_t Release() override {
        ++calls_.other;
        return 1;
    }
    uint8_t* PixelAddress(int32_t x, int32_t y) override {
        ++calls_.pixelAddress;
        calls_.lastX = x;
        calls_.lastY = y;
        return Pixel(x, y);
    }
    uint8_t* AlphaAddress(int32_t, int32_t) override {
        ++calls_.other;
        return nullptr;
    }
    int32_t Width() override {
        ++calls_.other;
        return width_;
    }
    int32_t Height() override {
        ++calls_.other;
        return height_;
    }
    int32_t BitsPerPixel() override {
        ++calls_.other;
        return 32;
    }
    int32_t Pitch() override {
        ++calls_.pitch;
        return pitch_;
    }
    int32_t AlphaPitch() override {
        ++calls_.other;
        return 0;
    }
    bool HasPixel() override {
        ++calls_.other;
        return true;
    }
    bool HasAlpha() override {
        ++calls_.other;
        return hasAlpha_;
    }

    int32_t PixelWidth() const { return width_; }
    int32_t PixelHeight() const { return height_; }
    uint8_t* Pixel(int32_t x, int32_t y) { return first_ + 4 * x + pitch_ * y; }
    const Calls& CallsSoFar() const { return calls_; }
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
    Calls calls_;
};
