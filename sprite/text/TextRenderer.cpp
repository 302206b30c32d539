// TextRenderer: the two ways to the four-times canvas, and the measures of a text.
#include "TextRenderer.h"

#include "FontLibraryFormat.h"
#include "TextLimits.h"
#include "TextWeights.h"

#include <cstring>

// Draws a text at kTextScale times its size, then lets the canvases widen, shrink and colour it.
// Render chooses the source by Type: a system face, a font library glyph, or stripes when the
// library cannot serve the text. That drawing has to come before widening, which reads the same
// canvas. The font and the library are kept between calls, so a run of texts in one style reuses
// them. The measuring methods ask the library directly and draw nothing.
int32_t FontLibraryCode(std::string_view text) {
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    // Bytes 0x82 0xA0 give 0x82A0; the casts keep bytes of 0x80 and above from becoming negative
    // where char is signed.
    if (text.size() == 2) return static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
    return -1;
}

ISurface* TextRenderer::Render(const TextSpriteSettings& settings, std::string_view text) {
    int64_t w = CharWidth(settings, text);
    int64_t h = CharHeight(settings, text);
    if (settings.Type < kFirstLibraryFontType) {
        if (!DrawWithFont(settings, text, w, h)) return nullptr;
    } else if (!DrawFromFontLibrary(settings, text, w)) {
        // DrawFromFontLibrary may already have changed w before it failed, so the stripes start
        // again from the plain cell width.
        w = CharWidth(settings, text);
        if (!DrawStripes(w, h)) return nullptr;
    }
    const TextWeights weights = WeightsOf(settings, settings.Size);
    if (weights.bold >= 1 && !canvases_.WidenBody(w, h, weights.bold, weights.boldRadius)) return nullptr;
    if (weights.edge >= 1 && !canvases_.WidenEdge(w, h, weights.edge, weights.edgeRadius)) return nullptr;
    return canvases_.Compose(settings, weights, w, h);
}

bool TextRenderer::DrawWithFont(const TextSpriteSettings& settings, std::string_view text, int64_t w, int64_t h) {
    if (!canvases_.PrepareGdiCanvas(w * kTextScale, h * kTextScale) || !SelectFont(settings)) return false;
    CDIBSurface& canvas = canvases_.GdiCanvas();
    // The limits passed are those of the prepared area, because the buffer itself may be larger
    // than this character needs.
    font_.Draw(text, canvas.PixelAddress(0, 0), canvas.Pitch(), canvases_.GdiWidth(), canvases_.GdiHeight());
    return true;
}

bool TextRenderer::SelectFont(const TextSpriteSettings& settings) {
    const int64_t height = int64_t{settings.Size} * kTextScale;
    // The font is reused only when both type and scaled height match; other settings, such as
    // colour and weights, do not affect it.
    if (font_.IsCreated() && fontType_ == settings.Type && fontHeight_ == height) return true;
    font_.SetFaceName(FaceNameForType(settings.Type));
    font_.SetHeight(height);
    if (!font_.Create()) {
        // Forgetting the type and height after a failure keeps the next call from taking the old
        // values for a match.
        fontType_ = -1;
        fontHeight_ = 0;
        return false;
    }
    fontType_ = settings.Type;
    fontHeight_ = height;
    return true;
}

bool TextRenderer::DrawFromFontLibrary(const TextSpriteSettings& settings, std::string_view text, int64_t& w) {
    if (!OpenFontLibrary()) return false;
    const int32_t code = FontLibraryCode(text);
    if (code < 0) return false;
    const int64_t rowsTall = int64_t{settings.Size} * kTextScale;
    int32_t glyphWidth = 0, descent = 0;
    std::vector<uint8_t> glyph;
    if (!library_.GetGlyph(settings.Type - kFirstLibraryFontType, rowsTall, code, glyphWidth, descent, glyph))
        return false;
    const int64_t rowBytes = fnl::GlyphRowBytes(glyphWidth);
    // The row loop below indexes glyph by rowBytes and rowsTall, so a buffer of any other size is
    // refused before it is read.
    if (static_cast<int64_t>(glyph.size()) != rowBytes * rowsTall) return false;
    // Rounds up to whole sprite pixels: at a scale of 4, a glyph 13 wide gives w = 4 and a canvas
    // 16 wide, whose last 3 columns stay zero.
    w = (glyphWidth + kTextScale - 1) / kTextScale;
    if (!canvases_.PrepareGdiCanvas(w * kTextScale, rowsTall)) return false;

    // Glyph rows are stored bottom row first; bit 7 is the leftmost pixel.
    CDIBSurface& canvas = canvases_.GdiCanvas();
    for (int64_t row = 0; row < rowsTall; ++row) {
        const uint8_t* bits = glyph.data() + row * rowBytes;
        uint8_t* out = canvas.PixelAddress(0, static_cast<int32_t>(rowsTall - 1 - row));
        // Column 10, for example, is in byte 1 under mask 0x80 >> 2 = 0x20. Clear bits need no
        // write, as the canvas was zeroed.
        for (int32_t x = 0; x < glyphWidth; ++x)
            if (bits[x >> 3] & (0x80 >> (x & 7))) out[x] = 255;
    }
    return true;
}

bool TextRenderer::DrawStripes(int64_t w, int64_t h) {
    if (!canvases_.PrepareGdiCanvas(w * kTextScale, h * kTextScale)) return false;
    CDIBSurface& canvas = canvases_.GdiCanvas();
    for (int32_t y = 0; y < canvases_.GdiHeight(); ++y) {
        uint8_t* out = canvas.PixelAddress(0, y);
        // At a scale of 4, canvas columns 0 to 3 are empty and 4 to 7 full, so each stripe shrinks
        // to exactly one sprite column.
        for (int32_t x = 0; x < canvases_.GdiWidth(); ++x)
            out[x] = (x / kTextScale) % 2 == 1 ? 255 : 0;
    }
    return true;
}

bool TextRenderer::OpenFontLibrary() {
    // A library that opened only in part stays as it is: its glyphs read so far serve.
    return library_.IsOpen() || library_.Open(libraryPath_);
}

bool TextRenderer::GetFontDescent(const TextSpriteSettings& settings, int32_t& descent) {
    if (settings.Type < kFirstLibraryFontType) {
        descent = 0;
        return true;
    }
    int32_t libraryDescent = 0;
    if (!OpenFontLibrary() || !library_.GetDescent(settings.Type - kFirstLibraryFontType,
                                                   int64_t{settings.Size} * kTextScale, libraryDescent))
        return false;
    descent = static_cast<int32_t>(libraryDescent / kTextScale);
    return true;
}

bool TextRenderer::GetFontWidth(const TextSpriteSettings& settings, std::string_view text, int32_t& width) {
    const TextWeights weights = WeightsOf(settings, settings.Size);
    // Worked out first so that a library without this character still leaves the caller a usable
    // width beside the false result.
    int64_t answer = CharWidth(settings, text) + 2 * weights.margin;
    bool found = true;
    if (settings.Type >= kFirstLibraryFontType) {
        int32_t glyphWidth = 0;
        found = OpenFontLibrary() && library_.GetGlyphWidth(settings.Type - kFirstLibraryFontType,
                                                            int64_t{settings.Size} * kTextScale,
                                                            FontLibraryCode(text), glyphWidth);
        // Uses the same rounding as DrawFromFontLibrary and the same margin on both sides as
        // Compose, so the answer matches the sprite that Render makes.
        if (found) answer = (glyphWidth + kTextScale - 1) / kTextScale + 2 * weights.margin;
    }
    if (answer < INT32_MIN || answer > INT32_MAX) return false;
    width = static_cast<int32_t>(answer);
    return found;
}
