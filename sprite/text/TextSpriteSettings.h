// TextSpriteSettings: how a text sprite is drawn, and what a text sprite's cell measures.
#pragma once

#include <cstdint>
#include <string_view>

struct TextColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const TextColor&) const = default;
};

struct TextSpriteSettings {
    int32_t Type = 0;  // below 256 a system face, 256 and above the font library's type Type - 256
    int32_t Size = 16; // pixels
    TextColor Color{255, 255, 255, 255};
    float BoldWeight = 0.0f; // pixels
    float EdgeWeight = 0.0f; // pixels
    TextColor EdgeColor{0, 0, 0, 255};
};

// Font types from here on come from the font library file.
inline constexpr int32_t kFirstLibraryFontType = 256;
// The renderers draw four times larger and shrink by averaging 4 x 4 blocks.
inline constexpr int64_t kTextScale = 4;

// The cell of the text's first character: a lead byte makes it a full-width character
// (Size wide), anything else half width (Size / 2 rounded up); an empty text has none.
int64_t CharWidth(const TextSpriteSettings& settings, std::string_view text);
int64_t CharHeight(const TextSpriteSettings& settings, std::string_view text);
