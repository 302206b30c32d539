// CoveragePlane: the 8-bit buffer behind the text canvases, allocated within the renderers' bound.
#pragma once

#include <cstdint>
#include <memory>

// Rows are the width rounded up to 16 bytes; the first byte is 8-byte aligned.
class CoveragePlane {
  public:
    // Replaces the buffer by a zeroed one of exactly width x height; false (and no buffer)
    // when a side is not positive or the buffer passes the renderers' bound.
    bool Create(int64_t width, int64_t height);
    void Free();

    uint8_t* Address(int32_t x, int32_t y) const {
        return pixels_ ? pixels_ + static_cast<int64_t>(y) * pitch_ + x : nullptr;
    }
    bool HasBuffer() const { return pixels_ != nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }

  private:
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t* pixels_ = nullptr; // the buffer's start rounded up to 8 bytes
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pitch_ = 0;
};
