// CDIBSurface: allocation within the renderers' bound.
#include "DIBSurface.h"

#include "TextLimits.h"

#include <new>

bool CDIBSurface::Create(int64_t width, int64_t height) {
    Release();
    if (width <= 0 || height <= 0 || width > kMaxTextBufferBytes) return false;
    const int64_t pitch = RoundUpTo(width, 16);
    if (!FitsTextBuffer(pitch, height)) return false;
    bytes_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pitch * height)]());
    if (!bytes_) return false;
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    pitch_ = static_cast<int32_t>(pitch);
    return true;
}

int32_t CDIBSurface::Release() {
    bytes_.reset();
    width_ = height_ = pitch_ = 0;
    return 0;
}

uint8_t* CDIBSurface::PixelAddress(int32_t x, int32_t y) {
    if (!bytes_) return nullptr;
    return bytes_.get() + static_cast<int64_t>(y) * pitch_ + x;
}
