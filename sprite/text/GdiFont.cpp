// GdiFont: fontconfig finds the face's file, FreeType renders its glyphs one bit per pixel.
#include "GdiFont.h"

#include "Encoding.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <vector>

namespace {

// Hiragana, katakana and a kanji: a face lacking any of them is not a Japanese face.
constexpr std::array<FcChar32, 3> kJapaneseProbes = {0x3042, 0x30A2, 0x6F22};
// FreeType's sizes are 16-bit pixel counts.
constexpr int64_t kMaximumHeight = 0xFFFF;

// The file of the face fontconfig chooses for the name, read from the configuration as it
// stands now (FONTCONFIG_FILE included); empty when it offers none.
bool FindFaceFile(const std::string& faceName, std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    bool found = false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(faceName.c_str()));
    if (pattern) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
                file = reinterpret_cast<const char*>(path);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    // The file name is all we keep: fontconfig's caches go now, not with the library,
    // which may be unloaded together with the engine.
    FcFini();
    return found;
}

// Code page 932 to Unicode code points (U+FFFD for what does not convert).
std::vector<char32_t> CodePoints(std::string_view cp932) {
    const std::string utf8 = platform::Cp932ToUtf8(cp932);
    std::vector<char32_t> points;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

const char* FaceNameForType(int32_t type) {
    static constexpr const char* kFaces[] = {"IPAGothic", "IPAGothic", "IPAGothic"};
    return kFaces[type == 0 ? 0 : type == 1 ? 1 : 2];
}

bool GdiFont::Create() {
    Delete();
    if (height_ <= 0 || height_ > kMaximumHeight) return false;
    std::string file;
    int index = 0;
    if (!FindFaceFile(faceName_, file, index)) return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, file.c_str(), index, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height_)) == 0;
    for (FcChar32 probe : kJapaneseProbes)
        ok = ok && FT_Get_Char_Index(face, probe) != 0;
    if (!ok) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    // The baseline lies where the Windows metrics put it: usWinAscent scaled to the em.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const int64_t unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1;
    const int64_t ascentUnits = os2 && os2->version != 0xFFFF ? os2->usWinAscent : face->ascender;
    ascent_ = static_cast<int32_t>((ascentUnits * height_ + unitsPerEm / 2) / unitsPerEm);
    library_ = library;
    face_ = face;
    return true;
}

void GdiFont::Draw(std::string_view text, uint8_t* canvas, int64_t pitch, int32_t width, int32_t height) const {
    auto face = static_cast<FT_Face>(face_);
    if (!face || !canvas) return;
    int64_t penX = 0;
    for (char32_t point : CodePoints(text)) {
        if (penX >= width) break;
        if (FT_Load_Char(face, point, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            const int64_t left = penX + glyph->bitmap_left;
            const int64_t top = int64_t{ascent_} - glyph->bitmap_top;
            for (int64_t row = 0; row < bitmap.rows; ++row) {
                const int64_t y = top + row;
                if (y < 0 || y >= height) continue;
                const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
                uint8_t* out = canvas + y * pitch;
                for (int64_t column = 0; column < bitmap.width; ++column) {
                    const int64_t x = left + column;
                    if (x >= 0 && x < width && (bits[column >> 3] & (0x80 >> (column & 7)))) out[x] = 255;
                }
            }
        }
        penX += glyph->advance.x >> 6;
    }
}

void GdiFont::Delete() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    face_ = nullptr;
    library_ = nullptr;
    ascent_ = 0;
}
