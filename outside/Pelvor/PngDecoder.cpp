// PNG through libpng. libpng reports errors by longjmp, so everything that must survive
// one lives in a plain record owned by the caller of the function that calls setjmp, and
// no object with a destructor is created between setjmp and the end of the read.
#include "Decoders.h"

#include "Surface.h"
#include "SurfaceLimits.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace pelvor {

namespace {

struct PngRead {
    const uint8_t* data;
    size_t size;
    size_t position;
    CSurface* surface;
    png_bytep* rows;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > read->size - read->position) png_error(png, "truncated");
    std::memcpy(out, read->data + read->position, count);
    read->position += count;
}

void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Fills read->surface; false on any error (the surface, if made, is left for the caller).
bool ReadImage(png_structp png, png_infop info, PngRead* read) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, read, ReadBytes);
    png_set_user_limits(png, glimmerine::kMaxSide, glimmerine::kMaxSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (!glimmerine::IsAllowedSize(width, height)) return false;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);

    // Everything becomes 8-bit B, G, R, A; images without alpha get A = 255.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) return false;

    read->surface =
        CSurface::MakeForWriting(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                 alpha ? CSurface::Planes::ColorAndAlpha : CSurface::Planes::ColorOnly);
    read->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!read->surface || !read->rows) return false;
    for (png_uint_32 y = 0; y < height; ++y)
        read->rows[y] = read->surface->PixelAddress(0, static_cast<int32_t>(y));
    png_read_image(png, read->rows);
    return true;
}

} // namespace

CSurface* DecodePng(const uint8_t* data, size_t size) {
    PngRead read{data, size, 0, nullptr, nullptr};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && ReadImage(png, info, &read);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::free(read.rows);
    if (!ok && read.surface) {
        read.surface->Release();
        read.surface = nullptr;
    }
    return read.surface;
}

} // namespace pelvor
