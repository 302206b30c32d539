// Finds the toolkit's face with fontconfig: IPA Gothic when installed, else the face
// fontconfig would give for Japanese text.
#include "UiFont.h"

#include <fontconfig/fontconfig.h>

namespace platform::ui {
namespace {

std::string MatchFontFile(const char* pattern) {
    std::string file;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!query) return file;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, query, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return file;
}

} // namespace

const std::string& UiFontFile() {
    static const std::string file = [] {
        if (!FcInit()) return std::string();
        std::string found = MatchFontFile("IPAGothic:lang=ja");
        // The file is all we keep: fontconfig's caches go now rather than at exit.
        FcFini();
        return found;
    }();
    return file;
}

} // namespace platform::ui

#include <imgui_freetype.h>

namespace platform::ui {

ImVec2 MeasureUiText(std::string_view utf8, float wrapWidth) {
    ImFontAtlas atlas;
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesDefault());
    const std::string text(utf8);
    builder.AddText(text.c_str());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    ImFont* font = nullptr;
    if (!UiFontFile().empty()) {
        atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
        font = atlas.AddFontFromFileTTF(UiFontFile().c_str(), kUiFontPixels, nullptr, ranges.Data);
    }
    if (!font) font = atlas.AddFontDefault();
    if (!atlas.Build()) return ImVec2(0, 0);
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, wrapWidth, text.data(), text.data() + text.size());
}

} // namespace platform::ui
