// The formatter of the string `%` operator over Shift-JIS format texts.
#include "StringFormatter.h"

#include "Encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxField = static_cast<int>(kDirectiveBufferBytes) - 1;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLead(char c) { return platform::IsLeadByte(static_cast<unsigned char>(c)); }

bool IsConversion(FormatKind kind, char letter) {
    switch (kind) {
    case FormatKind::Integer: return std::strchr("dxXDcb", letter) != nullptr;
    case FormatKind::Float: return letter == 'f' || letter == 'F';
    case FormatKind::String: return letter == 's';
    }
    return false;
}

// The fields of a directive that the conversions understand: flags, width, precision.
struct SFields {
    bool left = false;   // '-'
    bool plus = false;   // '+'
    bool space = false;  // ' '
    bool alternate = false; // '#'
    bool zero = false;   // '0'
    int width = 0;
    int precision = -1;  // none

    bool Plain() const {
        return !left && !plus && !space && !alternate && !zero && width == 0 && precision < 0;
    }
};

int ClampedNumber(std::string_view chars, size_t& i) {
    int value = 0;
    for (; i < chars.size() && chars[i] >= '0' && chars[i] <= '9'; ++i)
        value = std::min(value * 10 + (chars[i] - '0'), kMaxField);
    return value;
}

// Flags, then a width, then a point and a precision; anything else (a '*' among them, a
// second point, other punctuation) makes it no directive: it is then copied as text.
bool ParseFields(std::string_view chars, SFields& fields) {
    size_t i = 0;
    for (; i < chars.size(); ++i) {
        switch (chars[i]) {
        case '-': fields.left = true; continue;
        case '+': fields.plus = true; continue;
        case ' ': fields.space = true; continue;
        case '#': fields.alternate = true; continue;
        case '0': fields.zero = true; continue;
        }
        break;
    }
    fields.width = ClampedNumber(chars, i);
    if (i < chars.size() && chars[i] == '.') {
        ++i;
        fields.precision = ClampedNumber(chars, i);
    }
    return i == chars.size();
}

// Our own printing format from the parsed fields: flags that are defined for the
// conversion, then the width and precision as arguments.
std::string PrintFormat(const SFields& fields, bool signedConversion, char conversion) {
    std::string format = "%";
    if (fields.left) format += '-';
    if (fields.plus && signedConversion) format += '+';
    if (fields.space && signedConversion) format += ' ';
    if (fields.alternate && conversion != 'd') format += '#';
    if (fields.zero) format += '0';
    format += "*.*";
    format += conversion;
    return format;
}

template <class Value>
std::string Printed(const std::string& format, const SFields& fields, Value value) {
    char buffer[kDirectiveBufferBytes];
    int written = std::snprintf(buffer, sizeof buffer, format.c_str(), fields.width, fields.precision, value);
    if (written < 0) return {};
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof buffer - 1));
}

// Spaces, '-', '.' and digits become their two-byte forms; two-byte characters and every
// other byte are copied.
std::string FullWidth(std::string_view text) {
    std::string result;
    result.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsLead(c) && i + 1 < text.size()) {
            result.append(text.substr(i++, 2));
        } else if (c == ' ') {
            result += "\x81\x40";
        } else if (c == '-') {
            result += "\x81\x7C";
        } else if (c == '.') {
            result += "\x81\x44";
        } else if (c >= '0' && c <= '9') {
            result += '\x82';
            result += static_cast<char>(c + 0x1F);
        } else {
            result += c;
        }
    }
    return result;
}

// At most the buffer's bytes before its NUL, never half of a two-byte character.
void CutToBuffer(std::string& text) {
    const size_t limit = kDirectiveBufferBytes - 1;
    if (text.size() <= limit) return;
    size_t end = 0;
    while (end < text.size()) {
        const size_t width = platform::Cp932CharacterLength(text, end);
        if (end + width > limit) break;
        end += width;
    }
    text.resize(end);
}

// d, x or X. Most directives have no flag, width or precision: those are printed here,
// as the C library would print them, without a trip through its format parser.
std::string PrintedInteger(char conversion, const SFields& fields, int32_t value) {
    const bool hexadecimal = conversion != 'd';
    if (!fields.Plain())
        return hexadecimal
                   ? Printed(PrintFormat(fields, false, conversion), fields, static_cast<unsigned>(value))
                   : Printed(PrintFormat(fields, true, 'd'), fields, value);
    char digits[16];
    const std::to_chars_result printed =
        hexadecimal ? std::to_chars(digits, std::end(digits), static_cast<uint32_t>(value), 16)
                    : std::to_chars(digits, std::end(digits), value);
    if (conversion == 'X')
        std::transform(digits, printed.ptr, digits, [](char c) { return c >= 'a' ? c - 32 : c; });
    return std::string(digits, printed.ptr);
}

std::string FormatInteger(char conversion, const SFields& fields, int32_t value) {
    switch (conversion) {
    case 'b': return value != 0 ? "true" : "false";
    case 'c': {
        std::string character;
        const char first = static_cast<char>(value & 0xFF);
        const char second = static_cast<char>((value >> 8) & 0xFF);
        if (first != 0) {
            character += first;
            if (value > 255 && second != 0) character += second;
        }
        return character;
    }
    case 'x':
    case 'X': return PrintedInteger(conversion, fields, value);
    case 'D': return FullWidth(PrintedInteger('d', fields, value));
    default: return PrintedInteger('d', fields, value);
    }
}

std::string FormatFloat(char conversion, const SFields& fields, float value) {
    std::string printed = Printed(PrintFormat(fields, true, 'f'), fields, static_cast<double>(value));
    return conversion == 'F' ? FullWidth(printed) : printed;
}

// Padded with spaces to the width; a precision keeps at most that many bytes, whole
// characters only.
std::string FormatString(const SFields& fields, std::string_view text) {
    size_t end = text.size();
    if (fields.precision >= 0 && end > static_cast<size_t>(fields.precision)) {
        end = 0;
        while (end < text.size()) {
            const size_t width = platform::Cp932CharacterLength(text, end);
            if (end + width > static_cast<size_t>(fields.precision)) break;
            end += width;
        }
    }
    std::string result(text.substr(0, end));
    if (result.size() < static_cast<size_t>(fields.width)) {
        const size_t padding = fields.width - result.size();
        if (fields.left)
            result.append(padding, ' ');
        else
            result.insert(0, padding, ' ');
    }
    return result;
}

std::string FormatValue(char conversion, const SFields& fields, const SFormatValue& value) {
    switch (value.kind) {
    case FormatKind::Integer: return FormatInteger(conversion, fields, value.integer);
    case FormatKind::Float: return FormatFloat(conversion, fields, value.real);
    case FormatKind::String: return FormatString(fields, value.text);
    }
    return {};
}

} // namespace

std::string FormatFirstDirective(std::string_view format, const SFormatValue& value) {
    // Room for the format's own bytes: a short result then stays in the string itself.
    std::string result;
    result.reserve(format.size());
    const size_t n = format.size();
    size_t i = 0;
    while (i < n) {
        const char c = format[i];
        if (IsLead(c) && i + 1 < n) {
            result.append(format.substr(i, 2));
            i += 2;
            continue;
        }
        if (c != '%') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        // An integer as a width: "%*d" with 5 becomes "%5d", "%0*d" becomes "%05d".
        if (value.kind == FormatKind::Integer) {
            size_t star = std::string_view::npos;
            if (i + 1 < n && format[i + 1] == '*')
                star = i + 1;
            else if (i + 2 < n && format[i + 2] == '*' && !IsLead(format[i + 1]))
                star = i + 2;
            if (star != std::string_view::npos) {
                result += '%';
                if (star == i + 2) result += format[i + 1];
                result += std::to_string(value.integer);
                result.append(format.substr(star + 1));
                return result;
            }
        }
        size_t letter = i + 1;
        while (letter < n && !IsAsciiLetter(format[letter]) && !IsLead(format[letter]))
            ++letter;
        SFields fields;
        if (letter < n && IsAsciiLetter(format[letter]) && IsConversion(value.kind, format[letter]) &&
            ParseFields(format.substr(i + 1, letter - i - 1), fields)) {
            std::string piece = FormatValue(format[letter], fields, value);
            CutToBuffer(piece);
            result += piece;
            result.append(format.substr(letter + 1));
            return result;
        }
        // No directive: the '%' and what follows it are text.
        result += '%';
        ++i;
    }
    return result;
}
