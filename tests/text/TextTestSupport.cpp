// The slow model of the text drawing, and font library files for the tests.
#include "TextTestSupport.h"

#include "FileContents.h"
#include "platform/FilePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Builds reference results that the renderers' output is compared with, and font library files to
// feed them. A glyph's '#' rows become a canvas at four times sprite size, which is widened by
// stamping discs, padded to a common size, averaged down 4 x 4 and coloured into packed pixels.
// Surfaces are copied into the same row-after-row vectors, so a test can compare the two directly.
// The functions keep no state between calls.
std::vector<uint8_t> StampSquare(float radius, int32_t& side) {
    // The half side is rounded up to a whole sprite pixel, while the disc keeps its exact radius:
    // 1.5 gives s = 8 and side = 17, with ink up to 6 from the centre. Radius 0 gives a single
    // inked byte.
    const int32_t s = int32_t(std::ceil(radius)) * 4;
    side = 2 * s + 1;
    std::vector<uint8_t> stamp(size_t(side) * size_t(side));
    for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j)
            stamp[size_t(i) * size_t(side) + size_t(j)] =
                radius * 4.0f >= std::sqrt(float((i - s) * (i - s) + (j - s) * (j - s))) ? 255 : 0;
    return stamp;
}

Coverage StampLoop(const Coverage& source, float radius) {
    int32_t side = 0;
    const std::vector<uint8_t> stamp = StampSquare(radius, side);
    // side - 1 is 2s, so the stamp of the last source pixel still ends inside the canvas. A source
    // pixel at (x, y) gets its disc centred on (x + s, y + s).
    Coverage canvas(source.width + side - 1, source.height + side - 1);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x) {
            // Any non-zero byte counts as full ink; its strength is lost, because the stamp holds
            // just 0 and 255.
            if (!source.at(x, y)) continue;
            for (int32_t i = 0; i < side; ++i)
                for (int32_t j = 0; j < side; ++j)
                    canvas.at(x + j, y + i) |= stamp[size_t(i) * size_t(side) + size_t(j)];
        }
    return canvas;
}

Coverage Shrink(const Coverage& canvas) {
    // Columns or rows left over after the last whole block of four are dropped.
    Coverage shrunk(canvas.width / 4, canvas.height / 4);
    for (int32_t y = 0; y < shrunk.height; ++y)
        for (int32_t x = 0; x < shrunk.width; ++x) {
            unsigned sum = 0;
            for (int32_t i = 0; i < 4; ++i)
                for (int32_t j = 0; j < 4; ++j)
                    sum += canvas.at(4 * x + j, 4 * y + i);
            // The mean is rounded down: sixteen bytes of 255 sum to 4080 and give 255, a single
            // one gives 15.
            shrunk.at(x, y) = uint8_t(sum >> 4);
        }
    return shrunk;
}

Coverage CoverageOf(ISurface* surface, int32_t width, int32_t height) {
    Coverage coverage(width, height);
    // Copied row by row, since a surface's rows may lie further apart than `width` bytes.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&coverage.at(0, y), surface->PixelAddress(0, y), size_t(width));
    return coverage;
}

Coverage GlyphCanvas(const std::vector<std::string>& rows, int32_t canvasWidth) {
    // Rows shorter than the canvas leave zeros on the right, longer ones are cut off.
    Coverage canvas(canvasWidth, int32_t(rows.size()));
    for (int32_t y = 0; y < canvas.height; ++y)
        for (int32_t x = 0; x < int32_t(rows[size_t(y)].size()) && x < canvasWidth; ++x)
            canvas.at(x, y) = rows[size_t(y)][size_t(x)] == '#' ? 255 : 0;
    return canvas;
}

namespace {

// Puts `inner` into a canvas `margin` sprite pixels larger on every side.
Coverage Padded(const Coverage& inner, int32_t margin) {
    // Each sprite pixel is four canvas pixels, and the margin is added on two sides, hence 8.
    Coverage padded(inner.width + 8 * margin, inner.height + 8 * margin);
    for (int32_t y = 0; y < inner.height; ++y)
        for (int32_t x = 0; x < inner.width; ++x)
            padded.at(x + 4 * margin, y + 4 * margin) = inner.at(x, y);
    return padded;
}

// Blends with rounding to nearest; alpha 0 gives exactly `from` and 255 exactly `to`. From 0 to
// 100 at alpha 128: (12800 + 127) / 255 = 50.
uint8_t Toward(uint8_t from, uint8_t to, uint8_t alpha) {
    return uint8_t((from * (255 - alpha) + to * alpha + 127) / 255);
}

uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

} // namespace

std::vector<uint32_t> ModelTextSprite(const Coverage& canvas, const TextSpriteSettings& settings, int32_t bold,
                                      float boldRadius, int32_t edge, float edgeRadius) {
    const int32_t margin = std::max(bold, edge);
    const Coverage body = bold >= 1 ? StampLoop(canvas, boldRadius) : canvas;
    // Widening has already added `bold` sprite pixels per side, so just the rest of the margin is
    // padded. With a 64 wide canvas, bold 1 and edge 2, the body is 72, padded to 80, and the edge
    // canvas is 80 too. This holds while bold and edge equal their radii rounded up.
    const Coverage bodyAlpha = Shrink(Padded(body, margin - (bold >= 1 ? bold : 0)));
    std::vector<uint32_t> pixels;
    const TextColor& text = settings.Color;
    const TextColor& outline = settings.EdgeColor;
    // An edge no wider than the bold body would be hidden by it, so the sprite is then drawn in
    // the text colour alone.
    if (edge >= 1 && edge > bold) {
        const Coverage edgeAlpha = Shrink(StampLoop(canvas, edgeRadius));
        for (int32_t y = 0; y < edgeAlpha.height; ++y)
            for (int32_t x = 0; x < edgeAlpha.width; ++x) {
                const uint8_t a = bodyAlpha.at(x, y);
                // The edge coverage is the pixel's alpha; the body coverage decides how far the
                // colour moves from outline to text.
                pixels.push_back(Pixel(Toward(outline.r, text.r, a), Toward(outline.g, text.g, a),
                                       Toward(outline.b, text.b, a), edgeAlpha.at(x, y)));
            }
        return pixels;
    }
    for (int32_t y = 0; y < bodyAlpha.height; ++y)
        for (int32_t x = 0; x < bodyAlpha.width; ++x)
            pixels.push_back(Pixel(text.r, text.g, text.b, bodyAlpha.at(x, y)));
    return pixels;
}

std::vector<uint32_t> PixelsOf(ISurface* surface) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < surface->Height(); ++y)
        for (int32_t x = 0; x < surface->Width(); ++x) {
            uint32_t value;
            std::memcpy(&value, surface->PixelAddress(x, y), 4);
            pixels.push_back(value);
        }
    return pixels;
}

std::string WriteFontFile(const TemporaryFolder& folder, const std::string& name, const fnlpack::FontFile& font) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed build is recorded with the writer's message but does not stop the function, which
    // must still return a path.
    EXPECT_TRUE(fnlpack::BuildFontFile(font, bytes, error)) << error;
    WriteFileBytes(folder.Path(name), bytes);
    return platform::ToSystemPath(folder.Path(name));
}

fnlpack::Glyph PatternGlyph(int32_t width, int32_t rows, int32_t seed) {
    fnlpack::Glyph glyph;
    for (int32_t y = 0; y < rows; ++y) {
        std::string row(size_t(width), '.');
        for (int32_t x = 0; x < width; ++x) {
            const bool border = x == 0 || y == 0 || x == width - 1 || y == rows - 1;
            // The seed shifts both line patterns, so different seeds tell glyphs apart; for seeds
            // from 0 up the pattern repeats after 77 (7 x 11).
            const bool diagonal = (x + y + seed) % 7 == 0 || (x * 3 + seed) % 11 == y % 11;
            if (border || diagonal) row[size_t(x)] = '#';
        }
        glyph.rows.push_back(row);
    }
    return glyph;
}
