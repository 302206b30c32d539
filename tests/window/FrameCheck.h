// Checks of a picture of the window: the pattern 1:1 at an origin, black elsewhere.
#pragma once

#include "Pattern.h"

#include <cstdint>
#include <string>
#include <vector>

namespace window_test {

// Rows of width * 4 bytes, B, G, R, A (or 3 bytes a pixel for `bytesPerPixel` 3), top-down.
struct FrameView {
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t bytesPerPixel;
};

// Empty when every pixel is right; else the first wrong one.
inline std::string CheckCentredPattern(const FrameView& frame, int32_t patternWidth, int32_t patternHeight,
                                       int32_t originX, int32_t originY) {
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* pixel = frame.pixels + y * frame.rowBytes + x * frame.bytesPerPixel;
            uint8_t expected[3] = {0, 0, 0};
            int32_t px = x - originX, py = y - originY;
            if (px >= 0 && px < patternWidth && py >= 0 && py < patternHeight)
                PatternColour(px, py, expected);
            for (int c = 0; c < 3; ++c)
                if (pixel[c] != expected[c])
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                           std::to_string(c) + " is " + std::to_string(pixel[c]) + ", expected " +
                           std::to_string(expected[c]);
        }
    return {};
}

} // namespace window_test
