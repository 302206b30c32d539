// The formatter of the string `%` operator: fills the first directive of a format text with
// one value and copies the rest, so that a format is filled one value at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Which conversions a value takes: integers (booleans and saturating integers too) d, x, X,
// D, c, b; floats f, F; strings s.
enum class FormatKind { Integer, Float, String };

struct SFormatValue {
    FormatKind kind = FormatKind::Integer;
    int32_t integer = 0;
    float real = 0.0f;
    std::string_view text;
};

// One filled directive is at most this many bytes, its NUL included: a longer one is cut
// before the first character that does not fit, widths and precisions are clamped to it.
inline constexpr size_t kDirectiveBufferBytes = 16384;

// The format with its first directive for `value` filled, `%%` pairs before it reduced to
// `%`, and everything after it unchanged. The format text is parsed here, never handed to
// a printing function as a format.
std::string FormatFirstDirective(std::string_view format, const SFormatValue& value);
