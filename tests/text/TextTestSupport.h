// Test helpers for the text renderers: the outside libraries they use, font library files
// written by the writer, and a slow model of the drawing that the renderers must match.
#pragma once

#include "FontLibraryWriter.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"
#include "TemporaryFolder.h"
#include "TextSpriteSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The compression library loaded (the font library finds it among the loaded modules),
// with the surface factory and the graphics operations the renderers are given.
class TextLibraries {
  public:
    CLoadedModule compression{"Sablewick.so"};
    COutsideObject<ISurfaceFactory> factory{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph{"Lindeth.so", IID_IGraph3};
};

// An 8-bit picture held by the test: `width` x `height` bytes, row after row.
struct Coverage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    Coverage() = default;
    Coverage(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * size_t(h), 0) {}
    uint8_t& at(int32_t x, int32_t y) { return bytes[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int32_t x, int32_t y) const { return bytes[size_t(y) * size_t(width) + size_t(x)]; }
};

// The disc stamp, built byte by byte as a square.
std::vector<uint8_t> StampSquare(float radius, int32_t& side);
// The source's ink widened by ORing the square stamp at every ink pixel, into a canvas of
// the source's size grown by 2s on each axis (s = 4 x ceil(radius)).
Coverage StampLoop(const Coverage& source, float radius);
// The 4 x 4 block means.
Coverage Shrink(const Coverage& canvas);
// Bytes of an 8-bit surface's first `width` x `height` pixels.
Coverage CoverageOf(ISurface* surface, int32_t width, int32_t height);
// A glyph's four-times canvas from its '#' rows, `canvasWidth` wide.
Coverage GlyphCanvas(const std::vector<std::string>& rows, int32_t canvasWidth);

// The B, G, R, A bytes a text sprite must have, from the four-times canvas of its
// character, by the rules of the renderers (weights already whole).
std::vector<uint32_t> ModelTextSprite(const Coverage& canvas, const TextSpriteSettings& settings, int32_t bold,
                                      float boldRadius, int32_t edge, float edgeRadius);
// The pixels of a 32-bit surface, 0xAARRGGBB, row after row.
std::vector<uint32_t> PixelsOf(ISurface* surface);

// A font library file in a temporary folder.
std::string WriteFontFile(const TemporaryFolder& folder, const std::string& name, const fnlpack::FontFile& font);
// A glyph of `width` x `rows` with a recognisable pattern (diagonals and a border).
fnlpack::Glyph PatternGlyph(int32_t width, int32_t rows, int32_t seed);
