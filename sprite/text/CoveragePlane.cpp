// CoveragePlane: allocation within the renderers' bound.
#include "CoveragePlane.h"

#include "TextLimits.h"

#include <new>

bool CoveragePlane::Create(int64_t width, int64_t height) {
    Free();
    if (width <= 0 || height <= 0 || width > kMaxTextBufferBytes) return false;
    const int64_t pitch = RoundUpTo(width, 16);
    if (!FitsTextBuffer(pitch, height)) return false;
    // 40 bytes of slack: room to round the start up to 8 bytes, and a little over.
    buffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pitch * height + 40)]());
    if (!buffer_) return false;
    const auto start = reinterpret_cast<uintptr_t>(buffer_.get());
    pixels_ = buffer_.get() + (((start + 7) & ~uintptr_t{7}) - start);
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    pitch_ = static_cast<int32_t>(pitch);
    return true;
}

void CoveragePlane::Free() {
    buffer_.reset();
    pixels_ = nullptr;
    width_ = height_ = pitch_ = 0;
}
