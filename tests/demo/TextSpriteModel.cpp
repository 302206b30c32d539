// TextSpriteModel: coverage at four times scale, widened by a disc for bold, averaged over
// 4 x 4 blocks into the alpha of a surface of the text colour.
#include "TextSpriteModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Lays a glyph's ink out at four samples per pixel each way, thickens it on request, then reduces
// every 4 x 4 block to one alpha. Coverage holds the samples row by row, 0 or 255 each. At checks
// no range, so callers must keep coordinates inside.
struct Coverage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint8_t At(int32_t x, int32_t y) const { return bytes[static_cast<size_t>(y) * width + x]; }
    uint8_t& At(int32_t x, int32_t y) { return bytes[static_cast<size_t>(y) * width + x]; }
};

Coverage Blank(int32_t width, int32_t height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
}

} // namespace

ModelImage TextSpriteImage(const std::vector<std::string>* rows, int32_t cellWidth,
                           const TextSpriteLook& look) {
    const int32_t glyphWidth = rows ? static_cast<int32_t>(rows->front().size()) : 0;
    // Rounds up to whole pixels: a 9-sample glyph gives w = 3, and samples 9 to 11 stay blank. A
    // given glyph needs at least h * 4 rows.
    const int32_t w = rows ? (glyphWidth + 3) / 4 : cellWidth, h = look.size;
    Coverage ink = Blank(w * 4, h * 4);
    for (int32_t y = 0; y < ink.height; ++y)
        for (int32_t x = 0; x < ink.width; ++x)
            if (rows ? x < glyphWidth && (*rows)[y][x] == '#' : (x / 4) % 2 == 1) ink.At(x, y) = 255;

    // Bold: every ink byte stamps a disc of radius 4 x bold, the canvas growing by the
    // weight's ceiling on each side.
    const int32_t e = std::min(static_cast<int32_t>(std::ceil(look.bold)), look.size);
    const int32_t margin = std::max(e, 0);
    Coverage shown = ink;
    if (e >= 1) {
        // For bold 1.5, e is 2, so the canvas gains 8 samples a side while the radius stays 6.
        const int32_t s = 4 * e;
        const float radius = std::min(look.bold, static_cast<float>(e)) * 4;
        shown = Blank((w + 2 * e) * 4, (h + 2 * e) * 4);
        for (int32_t y = 0; y < ink.height; ++y)
            for (int32_t x = 0; x < ink.width; ++x) {
                if (!ink.At(x, y)) continue;
                // The shift by s keeps the stamp inside: targets run from 0 to ink.width - 1 + 2 *
                // s, the last column.
                for (int32_t j = -s; j <= s; ++j)
                    for (int32_t i = -s; i <= s; ++i)
                        if (std::sqrt(static_cast<float>(i * i + j * j)) <= radius)
                            shown.At(x + s + i, y + s + j) = 255;
            }
    }

    ModelImage image{w + 2 * margin, h + 2 * margin, true, {}};
    image.bgra.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            int32_t sum = 0;
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t i = 0; i < 4; ++i)
                    sum += shown.At(4 * x + i, 4 * y + j);
            uint8_t* pixel = &image.bgra[(static_cast<size_t>(y) * image.width + x) * 4];
            pixel[0] = look.b;
            pixel[1] = look.g;
            pixel[2] = look.r;
            // Sixteen full samples sum to 4080, giving 255; eight give 127.
            pixel[3] = static_cast<uint8_t>(sum >> 4);
        }
    return image;
}
