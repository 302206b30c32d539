// CSurface: allocation and first contents.
#include "Surface.h"

#include "SurfaceLimits.h"

#include <cstdlib>
#include <cstring>
#include <new>

CSurface* CSurface::Make(int32_t width, int32_t height, Planes planes) {
    if (!glimmerine::IsAllowedSize(width, height)) return nullptr;
    const int64_t pitch = glimmerine::PitchFor(width);
    const size_t bytes = static_cast<size_t>(pitch * height);
    auto* bits = static_cast<uint8_t*>(std::aligned_alloc(glimmerine::kRowAlignment, bytes));
    if (!bits) return nullptr;
    if (planes == Planes::ColorOnly) {
        // Writers of a surface without alpha keep A at 255; the first contents do too.
        constexpr uint32_t kOpaqueBlack = 0xFF000000u;
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + y * pitch);
            for (int32_t x = 0; x < width; ++x)
                row[x] = kOpaqueBlack;
            std::memset(row + width, 0, static_cast<size_t>(pitch - int64_t{width} * 4));
        }
    } else {
        std::memset(bits, 0, bytes);
    }
    auto* surface = new (std::nothrow) CSurface(bits, width, height, pitch, planes);
    if (!surface) std::free(bits);
    return surface;
}

CSurface::~CSurface() { std::free(bits_); }
