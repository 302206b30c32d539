// The main surface's pixel memory.
#include "DibSection.h"

#include <new>

namespace {

// Larger surfaces than this would overflow the 32-bit pitch arithmetic of the callers.
constexpr int32_t kMaxSide = 16384;

} // namespace

bool DibSection::Create(int32_t width, int32_t height) {
    if (created_) return true;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const int32_t pitch = PitchFor(width);
    // A 3 by 2 surface has a pitch of 16 and takes 16 * 3 = 48 bytes, spare row included.
    const size_t bytes = static_cast<size_t>(pitch) * (static_cast<size_t>(height) + 1);
    // A failed allocation gives null instead of an exception, and the fields below stay unset, so
    // Create can be tried again.
    bits_.reset(new (std::nothrow) uint8_t[bytes]());
    if (!bits_) return false;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = 32;
    bytesPerPixel_ = 4;
    pitch_ = pitch;
    created_ = true;
    return true;
}

void DibSection::Release() {
    if (bits_) {
        bits_.reset();
        width_ = height_ = bitsPerPixel_ = pitch_ = 0;
    }
    created_ = false;
}

void DibSection::Clear() {
    if (!created_ || bitsPerPixel_ != 32) return;
    for (int32_t y = 0; y < height_; ++y) {
        // Rows are addressed one by one because the pitch may exceed width * 4; spare pixels and
        // the spare row are not written.
        uint32_t* row = reinterpret_cast<uint32_t*>(PixelAddress(0, y));
        for (int32_t x = 0; x < width_; ++x)
            row[x] = 0xFF000000u;
    }
}
