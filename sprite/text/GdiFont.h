// GdiFont: a system face at one pixel height, drawing text bilevel into an 8-bit canvas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The face behind each font type below 256: type 0, type 1 and every other type. Each is
// a fixed-pitch face with the Japanese glyphs of code page 932.
const char* FaceNameForType(int32_t type);

// Found through fontconfig and drawn by FreeType. The face must hold Japanese glyphs;
// any other face that fontconfig offers in its place is refused.
class GdiFont {
  public:
    GdiFont() = default;
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    ~GdiFont() { Delete(); }

    void SetFaceName(std::string faceName) { faceName_ = std::move(faceName); }
    void SetHeight(int64_t height) { height_ = height; } // pixels per em
    // Deletes the font made before, then makes one of the face at the height.
    bool Create();
    bool IsCreated() const { return face_ != nullptr; }

    // Draws code page 932 text with its pen starting at (0, 0) of the canvas and its
    // baseline at the face's ascent (the ascent of its OS/2 table's Windows metrics): ink
    // 255 on the bytes it covers, every other byte left alone, cut at the canvas's edges.
    void Draw(std::string_view text, uint8_t* canvas, int64_t pitch, int32_t width, int32_t height) const;

  private:
    void Delete();

    std::string faceName_;
    int64_t height_ = 0;
    void* library_ = nullptr; // FT_Library
    void* face_ = nullptr;    // FT_Face
    int32_t ascent_ = 0;      // pixels from the top of the cell to the baseline
};
