// A test picture: every pixel tells its own position, so a shifted or cropped copy shows.
#pragma once

#include <cstdint>

namespace window_test {

// B, G, R of surface pixel (x, y).
inline void PatternColour(int32_t x, int32_t y, uint8_t colour[3]) {
    colour[0] = static_cast<uint8_t>(x * 7 + 1);
    colour[1] = static_cast<uint8_t>(y * 5 + 2);
    colour[2] = static_cast<uint8_t>((x ^ y) * 3 + 0x40);
}

// Fills a 32-bit picture; the alpha bytes hold noise, which must not matter.
inline void DrawPattern(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = pixels + y * pitch + x * 4;
            PatternColour(x, y, pixel);
            pixel[3] = static_cast<uint8_t>(x * 31 + y);
        }
}

} // namespace window_test
