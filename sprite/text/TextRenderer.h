// TextRenderer: one character drawn at four times its size, widened, shrunk and coloured.
#pragma once

#include "FontLibrary.h"
#include "GdiFont.h"
#include "TextCanvases.h"
#include "TextSpriteSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

class TextRenderer {
  public:
    // Takes a reference to each, giving back those held before.
    void SetInterfaces(ISurfaceFactory* factory, IGraph3* graph) { canvases_.SetInterfaces(factory, graph); }
    // The font library file, opened by the first text that needs it.
    void SetFontLibraryPath(std::string path) { libraryPath_ = std::move(path); }

    // A new surface with one reference for the caller, or null. Types below 256 are
    // drawn with a system face; 256 and above come from the font library, and a character
    // it cannot serve shows as stripes on the odd columns of its cell.
    ISurface* Render(const TextSpriteSettings& settings, std::string_view text);

    // The font library's descent at the size, in sprite pixels; 0 below type 256.
    bool GetFontDescent(const TextSpriteSettings& settings, int32_t& descent);
    // The sprite width of the text's character. False, with the cell's width as the
    // answer, when the font library has no width for it; false with the answer untouched
    // when the width does not fit 32 bits.
    bool GetFontWidth(const TextSpriteSettings& settings, std::string_view text, int32_t& width);

  private:
    bool DrawWithFont(const TextSpriteSettings& settings, std::string_view text, int64_t w, int64_t h);
    bool SelectFont(const TextSpriteSettings& settings);
    // Sets w to the glyph's cell width; h is Size.
    bool DrawFromFontLibrary(const TextSpriteSettings& settings, std::string_view text, int64_t& w);
    bool DrawStripes(int64_t w, int64_t h);
    bool OpenFontLibrary();

    TextCanvases canvases_;
    GdiFont font_;
    int32_t fontType_ = -1; // what the font was made for; -1 and 0 when none
    int64_t fontHeight_ = 0;
    FontLibrary library_;
    std::string libraryPath_;
};

// The character code the font library knows a text by: one byte, or two as lead byte x 256
// + trail byte; -1 for other lengths.
int32_t FontLibraryCode(std::string_view text);
