// CSurface: allocation and first contents.
#include "Surface.h"

#include "SurfaceLimits.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Allocate checks the size, takes one block for all rows and wraps it in a surface that owns it
// until the destructor. The block's contents are undefined at that point, so Make and
// MakeForWriting each settle what the caller may rely on before handing it out.
CSurface* CSurface::Allocate(int32_t width, int32_t height, Planes planes) {
    if (!glimmerine::IsAllowedSize(width, height)) return nullptr;
    const int64_t pitch = glimmerine::PitchFor(width);
    // aligned_alloc wants a size that is a multiple of the alignment. For 5 x 3 pixels the pitch
    // is 32, the rows take 96 bytes and 128 are asked for.
    const int64_t bytes = (pitch * height + glimmerine::kBaseAlignment - 1) / glimmerine::kBaseAlignment *
                          glimmerine::kBaseAlignment;
    auto* bits =
        static_cast<uint8_t*>(std::aligned_alloc(glimmerine::kBaseAlignment, static_cast<size_t>(bytes)));
    if (!bits) return nullptr;
    auto* surface = new (std::nothrow) CSurface(bits, width, height, pitch, planes);
    // No surface took over the block, so it is freed here.
    if (!surface) std::free(bits);
    return surface;
}

CSurface* CSurface::Make(int32_t width, int32_t height, Planes planes) {
    CSurface* surface = Allocate(width, height, planes);
    if (!surface) return nullptr;
    if (planes == Planes::ColorOnly) {
        // Writers of a surface without alpha keep A at 255; the first contents do too.
        constexpr uint32_t kOpaqueBlack = 0xFF000000u;
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(surface->PixelAddress(0, y));
            for (int32_t x = 0; x < width; ++x)
                row[x] = kOpaqueBlack;
            // The rest of the row after the pixels: at width 5 that is 32 - 20 = 12 bytes.
            std::memset(row + width, 0, static_cast<size_t>(surface->pitch_ - int64_t{width} * 4));
        }
    } else {
        std::memset(surface->bits_, 0, static_cast<size_t>(surface->pitch_ * height));
    }
    return surface;
}

CSurface* CSurface::MakeForWriting(int32_t width, int32_t height, Planes planes) {
    CSurface* surface = Allocate(width, height, planes);
    // Zero for a failed allocation, which also keeps the loop from touching a null surface.
    const size_t padding = static_cast<size_t>(surface ? surface->pitch_ - int64_t{width} * 4 : 0);
    for (int32_t y = 0; y < height && padding > 0; ++y)
        std::memset(surface->PixelAddress(width, y), 0, padding);
    return surface;
}

CSurface::~CSurface() {
    // Memory from aligned_alloc goes back through free, not delete.
    std::free(bits_);
}
