// CopyFlashBitmapPixels: row by row through the surface's pitch.
#include "FlashBitmapPixels.h"

namespace {

// A premultiplied colour back to its own value: alpha 0 and 255 leave it as it is.
uint8_t Unpremultiply(uint8_t color, uint8_t alpha) {
    if (alpha == 0 || alpha == 255) return color;
    const unsigned value = unsigned(color) * 255 / alpha;
    // Premultiplied data keeps colour <= alpha; a file that does not is held to a byte.
    return uint8_t(value > 255 ? 255 : value);
}

} // namespace

void CopyFlashBitmapPixels(const CSWFTagDefineBitsLossless2& bitmap, ISurface& surface) {
    const uint8_t* source = bitmap.Pixels.data();
    uint8_t* row = surface.PixelAddress(0, 0);
    const int32_t pitch = surface.Pitch();
    for (uint32_t y = 0; y < bitmap.Height; ++y, row += pitch) {
        uint8_t* destination = row;
        for (uint32_t x = 0; x < bitmap.Width; ++x, source += 4, destination += 4) {
            const uint8_t alpha = source[0], red = source[1], green = source[2], blue = source[3];
            if (bitmap.HasAlpha) {
                destination[0] = Unpremultiply(blue, alpha);
                destination[1] = Unpremultiply(green, alpha);
                destination[2] = Unpremultiply(red, alpha);
                destination[3] = alpha;
            } else {
                destination[0] = blue;
                destination[1] = green;
                destination[2] = red;
                destination[3] = 255;
            }
        }
    }
}
