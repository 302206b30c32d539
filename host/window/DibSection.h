// DibSection: the main surface's pixel memory, laid out like a top-down 32-bit bitmap.
#pragma once

#include <cstdint>
#include <memory>

// Rows are a multiple of 16 bytes (a row may hold up to 3 spare pixels) and one spare
// row follows the last, so that kernels reading a little past a row stay inside.
class DibSection {
  public:
    // When already created, true and nothing changes. False when the size is not above 0
    // or the memory cannot be had.
    bool Create(int32_t width, int32_t height);
    void Release();
    // Every pixel of every row becomes black with alpha 255.
    void Clear();

    uint8_t* PixelAddress(int32_t x, int32_t y) const {
        return bits_ ? bits_.get() + static_cast<ptrdiff_t>(x) * bytesPerPixel_ +
                           static_cast<ptrdiff_t>(y) * pitch_
                     : nullptr;
    }
    bool IsCreated() const { return created_; }
    bool HasBitmap() const { return bits_ != nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BitsPerPixel() const { return bitsPerPixel_; }
    int32_t Pitch() const { return pitch_; }

    // The row length for a width: width * 4 rounded up to 16 bytes.
    static int32_t PitchFor(int32_t width) { return (width * 4 + 15) & ~15; }

  private:
    bool created_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 0;
    int32_t bytesPerPixel_ = 0;
    int32_t pitch_ = 0;
    std::unique_ptr<uint8_t[]> bits_;
};
