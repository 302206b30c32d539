// PngFile: libpng's simplified writer over our pixel layout.
#include "PngFile.h"

#include <png.h>

// Repacks B, G, R, A pixels into the R, G, B order libpng is asked for, with or without the alpha
// byte, and lets libpng write the file in one call. Too small a buffer or a size that is not
// positive fails before any file is touched.
bool WritePng(const std::string& path, int32_t width, int32_t height, bool hasAlpha,
              const std::vector<uint8_t>& bgra) {
    if (width <= 0 || height <= 0 || bgra.size() < static_cast<size_t>(width) * height * 4) return false;
    std::vector<uint8_t> packed;
    const int channels = hasAlpha ? 4 : 3;
    packed.reserve(static_cast<size_t>(width) * height * channels);
    for (size_t at = 0; at < static_cast<size_t>(width) * height * 4; at += 4) {
        packed.insert(packed.end(), {bgra[at + 2], bgra[at + 1], bgra[at]});
        if (hasAlpha) packed.push_back(bgra[at + 3]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The first 0 keeps the samples from being converted to 8 bits, and the second is the row
    // stride, where 0 means rows without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, packed.data(), 0, nullptr) != 0;
}
