// Checks of a picture of the window: the pattern 1:1 at an origin, or magnified with
// bilinear sampling, black elsewhere.
#pragma once

#include "Pattern.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The pattern drawn `scaledWidth` x `scaledHeight` from (originX, originY) the way the GPU
// presentation draws it: pixel centres sampled bilinearly from a texture whose sides are
// powers of two, the texels right of and below the pattern black, the edges clamped.
// Each channel may be off by `tolerance` (the GPU's rounding of the weights).
inline std::string CheckMagnifiedPattern(const FrameView& frame, int32_t patternWidth, int32_t patternHeight,
                                         int32_t scaledWidth, int32_t scaledHeight, int32_t originX,
                                         int32_t originY, int tolerance) {
    auto texel = [&](int32_t x, int32_t y, int c) -> double {
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
        if (x >= patternWidth || y >= patternHeight) return 0;
        uint8_t colour[3];
        PatternColour(x, y, colour);
        return colour[c];
    };
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* pixel = frame.pixels + y * frame.rowBytes + x * frame.bytesPerPixel;
            const bool inside =
                x >= originX && x < originX + scaledWidth && y >= originY && y < originY + scaledHeight;
            const double s = (x - originX + 0.5) * patternWidth / scaledWidth - 0.5;
            const double t = (y - originY + 0.5) * patternHeight / scaledHeight - 0.5;
            const int32_t i = static_cast<int32_t>(std::floor(s)), j = static_cast<int32_t>(std::floor(t));
            const double fs = s - i, ft = t - j;
            for (int c = 0; c < 3; ++c) {
                const double expected =
                    inside ? texel(i, j, c) * (1 - fs) * (1 - ft) + texel(i + 1, j, c) * fs * (1 - ft) +
                                 texel(i, j + 1, c) * (1 - fs) * ft + texel(i + 1, j + 1, c) * fs * ft
                           : 0;
                if (std::abs(pixel[c] - expected) > tolerance)
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                           std::to_string(c) + " is " + std::to_string(pixel[c]) + ", expected " +
                           std::to_string(expected);
            }
        }
    return {};
}

} // namespace window_test
