// Writing a number in full-width or half-width digits.
#include "NumberText.h"

#include "Encoding.h"

#include <climits>
#include <string_view>

namespace {

// Turns an integer into text by choosing ready-made glyph strings, then works out all sizes in
// bytes before the result is put together. GlyphsFor hands NumberText one full-width or half-width
// set, so digits, sign and padding share one character size. Because the sizes are settled first,
// a result that is too long is refused before its buffer is reserved.
struct Glyphs {
    std::string digits[10];
    std::string minus, zero, space;
};

const Glyphs& GlyphsFor(bool fullWidth) {
    static const Glyphs full{{platform::SystemText("０"), platform::SystemText("１"), platform::SystemText("２"),
                              platform::SystemText("３"), platform::SystemText("４"), platform::SystemText("５"),
                              platform::SystemText("６"), platform::SystemText("７"), platform::SystemText("８"),
                              platform::SystemText("９")},
                             platform::SystemText("－"),
                             platform::SystemText("０"),
                             platform::SystemText("　")};
    static const Glyphs half{{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "-", "0", " "};
    return fullWidth ? full : half;
}

} // namespace

std::optional<std::string> NumberText(int32_t value, int32_t width, bool zeroPad, bool fullWidth) {
    const Glyphs& glyphs = GlyphsFor(fullWidth);
    const int64_t charBytes = fullWidth ? 2 : 1;
    const bool negative = value < 0;
    // 64 bits: the magnitude of the smallest int does not fit 32.
    uint64_t magnitude = negative ? uint64_t(-int64_t{value}) : uint64_t(value);
    // Digits come out lowest first, so each is inserted at the front; the loop runs at least once,
    // which gives 0 its single digit.
    std::string digits;
    do {
        digits.insert(0, glyphs.digits[magnitude % 10]);
        magnitude /= 10;
    } while (magnitude != 0);

    const int64_t target = charBytes * width;
    const int64_t length = static_cast<int64_t>(digits.size());
    // With zero padding, a sign goes in front only when no padding is due: -12 at width 2 gives
    // "-12", three characters.
    const bool signInFront = negative && (!zeroPad || length >= target);
    const int64_t written = length + (signInFront ? charBytes : 0);
    const int64_t padBytes = width != -1 && target > written ? target - written : 0;
    // A VM string holds its text and a NUL within 32-bit sizes.
    if (written + padBytes >= INT32_MAX) return std::nullopt;

    std::string text;
    text.reserve(static_cast<size_t>(written + padBytes));
    if (padBytes > 0) {
        // Zero padding carries the sign in its first character.
        const bool signInPadding = zeroPad && negative;
        // The sign counts towards padBytes here: -7 at width 3 has 2 bytes of padding, "-0",
        // giving "-07". With spaces the sign is counted in written instead, giving " -7".
        if (signInPadding) text += glyphs.minus;
        const std::string& pad = zeroPad ? glyphs.zero : glyphs.space;
        while (static_cast<int64_t>(text.size()) < padBytes) text += pad;
    }
    if (signInFront) text += glyphs.minus;
    text += digits;
    return text;
}
