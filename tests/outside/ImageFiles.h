// Test helper: image files made by the tests themselves (BMP by hand, PNG and JPEG by the
// libraries), from pixels given as B, G, R, A bytes row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct STestImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra; // width * 4 bytes per row, top row first

    uint8_t* At(int x, int y) { return bgra.data() + (size_t(y) * width + x) * 4; }
    const uint8_t* At(int x, int y) const { return bgra.data() + (size_t(y) * width + x) * 4; }
};

// A picture whose every pixel differs from its neighbours, alpha included.
STestImage PatternImage(int width, int height, uint32_t seed = 1);
// A smooth picture that survives lossy compression nearly unchanged.
STestImage SmoothImage(int width, int height);

enum class BmpKind {
    Rgb24,         // bottom-up, BI_RGB
    Rgb32,         // bottom-up, BI_RGB: the fourth byte is not alpha
    Argb32TopDown, // top-down, version-5 header with an alpha mask
    Palette8,      // colour palette built from the picture's first 256 colours
    Grey8,         // grey palette: the picture's alpha as the index
};
std::vector<uint8_t> EncodeBmp(const STestImage& image, BmpKind kind);

enum class PngKind { Rgb, Rgba, Grey, GreyAlpha, PaletteWithTransparency, Rgba16, RgbInterlaced };
std::vector<uint8_t> EncodePng(const STestImage& image, PngKind kind);

std::vector<uint8_t> EncodeJpeg(const STestImage& image, bool grey, int quality = 95,
                                bool progressive = false);
