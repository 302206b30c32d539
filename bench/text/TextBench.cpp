// text_bench: 1000 distinct kanji at size 24, edge 2, bold 1 drawn through the text
// renderer, beside FreeType's own stroked glyph at 24 pixels (outline and fill rendered
// and laid over each other), and the same kanji served from the text cache; timed with one
// monotonic clock, best of several runs, and printed with their ratios.
#include "BestTime.h"
#include "Encoding.h"
#include "File.h"
#include "FilePath.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "Module.h"
#include "TextSpriteCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times three ways of getting a picture for the same characters: drawing through the text
// renderer, stroking with FreeType, and looking up in the text cache. main first builds the
// characters twice, as two-byte CP932 strings for the renderer and cache and as code points for
// FreeType. Each way is a lambda that goes through the whole list once, and BestSecondsByTurns
// runs the three by turns. The totals are then divided by kKanji, so the printed figures are per
// character.
constexpr int kKanji = 1000;

// The first 1000 kanji of the table, from lead byte 0x88 trail 0x9F on.
std::vector<std::string> KanjiTexts() {
    std::vector<std::string> texts;
    // The first lead byte gives 94 codes (0x9F to 0xFC) and each later one 188 (0x40 to 0xFC
    // without 0x7F, which is no trail byte). So 0x88 to 0x8C give 94 + 4 * 188 = 846, and 0x8D
    // gives the last 154.
    for (int lead = 0x88; int(texts.size()) < kKanji; ++lead)
        for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && int(texts.size()) < kKanji; ++trail)
            if (trail != 0x7F) texts.push_back(std::string{char(lead), char(trail)});
    return texts;
}

// Null when the module or its export is missing, otherwise what the export returns for iid. The
// cast is unchecked, so Interface and iid must name the same interface.
template <class Interface> Interface* OutsideObject(const std::string& folder, const char* name, const GUID& iid) {
    platform::ModuleHandle module = platform::LoadModule(folder + name);
    auto create = module ? reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"))
                         : nullptr;
    return create ? static_cast<Interface*>(create(&iid)) : nullptr;
}

// FreeType's stroker: the glyph's outline stroked by 2 pixels and its fill, both rendered
// with anti-aliasing and laid over each other into a 32-bit picture.
class StrokedGlyphs {
  public:
    bool Open() {
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* file = nullptr;
        // The chain stops at the first failure, which leaves the later handles null for the
        // destructor to skip.
        bool ok = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                  FT_Init_FreeType(&library_) == 0 &&
                  FT_New_Face(library_, reinterpret_cast<const char*>(file), 0, &face_) == 0 &&
                  FT_Set_Pixel_Sizes(face_, 0, 24) == 0 && FT_Stroker_New(library_, &stroker_) == 0;
        // file points into match, so match may go only after FT_New_Face has used the path.
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        // The radius is in 26.6 fixed point: 2 * 64 = 128 is two pixels on each side of the
        // outline.
        if (ok) FT_Stroker_Set(stroker_, 2 * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        return ok;
    }
    void Draw(char32_t point) {
        // An embedded bitmap has no outline to stroke, so the flag makes FreeType load the outline
        // even where the font has a bitmap at this size.
        if (FT_Load_Char(face_, point, FT_LOAD_NO_BITMAP) != 0) std::abort();
        FT_Glyph fill = nullptr, outline = nullptr;
        FT_Get_Glyph(face_->glyph, &fill);
        // The stroke replaces the glyph it is given, so it works on a copy and the fill keeps the
        // plain outline.
        FT_Glyph_Copy(fill, &outline);
        // The last argument 1, here and in the two conversions below, frees the glyph being
        // replaced. Each pointer thus owns one glyph at a time, and the two FT_Done_Glyph calls at
        // the end are enough.
        FT_Glyph_Stroke(&outline, stroker_, 1);
        FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1);
        FT_Glyph_To_Bitmap(&fill, FT_RENDER_MODE_NORMAL, nullptr, 1);
        const auto* edge = reinterpret_cast<FT_BitmapGlyph>(outline);
        const auto* body = reinterpret_cast<FT_BitmapGlyph>(fill);
        const int width = int(edge->bitmap.width), height = int(edge->bitmap.rows);
        picture_.assign(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t a = edge->bitmap.buffer[y * edge->bitmap.pitch + x];
                // left counts rightwards from the glyph's origin but top counts upwards, hence the
                // swapped order for y. With edge left -1 and top 22, and body left 1 and top 20,
                // the fill starts at x = 2, y = 2 of the stroked picture.
                const int bx = x - (body->left - edge->left), by = y - (edge->top - body->top);
                const uint8_t b = bx >= 0 && by >= 0 && bx < int(body->bitmap.width) && by < int(body->bitmap.rows)
                                      ? body->bitmap.buffer[by * body->bitmap.pitch + bx]
                                      : 0;
                // Edge colour under the text colour by the fill's coverage; alpha from the outline.
                const uint32_t r = (0 * (255 - b) + 255 * b + 127) / 255;
                // r is grey from black edge to white text, rounded by the 127: b = 0 gives 0, b =
                // 128 gives 128, b = 255 gives 255.
                picture_[size_t(y) * size_t(width) + size_t(x)] = uint32_t(a) << 24 | r << 16 | r << 8 | r;
            }
        FT_Done_Glyph(outline);
        FT_Done_Glyph(fill);
    }
    // The stroker and the face live on the library's memory, so the library goes last. The null
    // checks cover an Open that failed part of the way.
    ~StrokedGlyphs() {
        if (stroker_) FT_Stroker_Done(stroker_);
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    FT_Stroker stroker_ = nullptr;
    // Kept between Draw calls so that assign can reuse the storage once it is large enough.
    std::vector<uint32_t> picture_;
};

// Holds only for three-byte UTF-8. For example CP932 88 9F becomes E4 BA 9C, and 0x4000 | 0x0E80 |
// 0x001C is U+4E9C.
char32_t CodePoint(const std::string& cp932) {
    const std::string utf8 = platform::Cp932ToUtf8(cp932); // a kanji is three bytes of UTF-8
    return char32_t(utf8[0] & 0x0F) << 12 | char32_t(utf8[1] & 0x3F) << 6 | char32_t(utf8[2] & 0x3F);
}

} // namespace

int main() {
    const std::string program = platform::GetExecutablePath();
    const std::string folder = program.substr(0, platform::FindLastSeparator(program) + 1);
    auto* factory = OutsideObject<ISurfaceFactory>(folder, "Glimmerine.so", IID_ISurfaceFactory);
    auto* graph = OutsideObject<IGraph3>(folder, "Lindeth.so", IID_IGraph3);
    StrokedGlyphs stroked;
    if (!factory || !graph || !stroked.Open()) {
        std::fprintf(stderr, "text_bench: Glimmerine.so and Lindeth.so beside the program and IPAGothic needed\n");
        return 1;
    }
    const std::vector<std::string> kanji = KanjiTexts();
    std::vector<char32_t> points;
    for (const std::string& text : kanji)
        points.push_back(CodePoint(text));

    TextSpriteSettings settings;
    settings.Size = 24;
    settings.BoldWeight = 1.0f;
    settings.EdgeWeight = 2.0f;
    TextSpriteCache cache;
    cache.Renderer().SetInterfaces(factory, graph);
    // Goes straight to the renderer and not through GetTextSurface, so this times drawing and not
    // lookup. Each sprite is released at once.
    auto renderAll = [&] {
        for (const std::string& text : kanji) {
            ISurface* sprite = cache.Renderer().Render(settings, text);
            if (!sprite) std::abort();
            sprite->Release();
        }
    };
    auto strokeAll = [&] {
        for (char32_t point : points)
            stroked.Draw(point);
    };
    // GetTextSurface hands over a reference, which is dropped right away. The settings must be the
    // same as in the filling pass, or the lookups would be for other sprites.
    auto hitAll = [&] {
        for (const std::string& text : kanji)
            cache.GetTextSurface(settings, text)->Release();
    };
    hitAll(); // fills the cache

    const auto [missAll, strokedAll, hitsAll] = BestSecondsByTurns(kStableRuns, renderAll, strokeAll, hitAll);
    // Seconds for one character: a pass of 0.02 s over 1000 kanji is 20 us each.
    const double miss = missAll / kKanji, stroke = strokedAll / kKanji, hit = hitsAll / kKanji;
    std::printf("text sprites: %d kanji, size 24, bold 1, edge 2 (per character)\n", kKanji);
    std::printf("  renderer (miss)   %8.2f us\n", miss * 1e6);
    std::printf("  FreeType stroker  %8.2f us   miss / stroker %.2f (goal 3 or less)\n", stroke * 1e6, miss / stroke);
    std::printf("  cache hit         %8.3f us   miss / hit %.0f (goal 100 or more)\n", hit * 1e6, miss / hit);
    graph->Release();
    factory->Release();
    return 0;
}
