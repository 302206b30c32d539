// The cell of a text sprite's character.
#include "TextSpriteSettings.h"

#include "Encoding.h"

int64_t CharWidth(const TextSpriteSettings& settings, std::string_view text) {
    if (text.empty()) return 0;
    const int64_t size = settings.Size;
    if (platform::IsLeadByte(static_cast<unsigned char>(text[0]))) return size;
    // Both branches round up: 15 gives 8 and -15 gives -7, while adding 1 to -16 first would give
    // -7, not -8.
    return size >= 0 ? (size + 1) / 2 : size / 2;
}

int64_t CharHeight(const TextSpriteSettings& settings, std::string_view text) {
    return text.empty() ? 0 : settings.Size;
}
