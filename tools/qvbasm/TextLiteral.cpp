// Conversion of string literals between the source's UTF-8 and the file's CP932.
#include "TextLiteral.h"

#include "Encoding.h"

#include <cstdio>

namespace {

// Converts literals in both directions: DecodeStringLiteral reads source text into CP932 bytes,
// and QuoteCp932 and NameText print such bytes as source. Conversions are checked by a round trip,
// so text is never changed silently. Reading reports an error when the round trip fails, while
// printing falls back to byte escapes.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Converts one stretch of UTF-8 that holds no escape.
bool AppendConverted(std::string_view utf8, std::string& cp932, std::string& error) {
    if (utf8.empty()) return true;
    const std::string converted = platform::Utf8ToCp932(utf8);
    if (platform::Cp932ToUtf8(converted) != utf8) {
        error = "text has characters without a CP932 form: " + std::string(utf8);
        return false;
    }
    cp932 += converted;
    return true;
}

bool ConvertsBothWays(std::string_view cp932) {
    return platform::Utf8ToCp932(platform::Cp932ToUtf8(cp932)) == cp932;
}

void AppendEscaped(unsigned char c, std::string& out) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    // The decoder reads just one character after the backslash, so a digit behind this escape
    // stays a separate character.
    case '\0': out += "\\0"; return;
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    default: break;
    }
    // Room for the backslash, the x, two digits and the terminator.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == '"'; }

} // namespace

bool DecodeStringLiteral(std::string_view body, std::string& cp932, std::string& error) {
    cp932.clear();
    // Start of the text not yet converted. Text between escapes is converted as a whole, while an
    // escape adds its byte directly, so \x can produce bytes that are not valid CP932.
    size_t stretch = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') continue;
        if (!AppendConverted(body.substr(stretch, i - stretch), cp932, error)) return false;
        if (i + 1 >= body.size()) {
            error = "a string ends in a lone backslash";
            return false;
        }
        const char escape = body[++i];
        switch (escape) {
        case 'n': cp932 += '\n'; break;
        case 'r': cp932 += '\r'; break;
        case 't': cp932 += '\t'; break;
        case '0': cp932 += '\0'; break;
        case '\\': cp932 += '\\'; break;
        case '"': cp932 += '"'; break;
        case 'x': {
            // Exactly two digits are read: \x414 gives the byte 0x41 followed by the character 4.
            const int high = i + 1 < body.size() ? HexValue(body[i + 1]) : -1;
            const int low = i + 2 < body.size() ? HexValue(body[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return false;
            }
            cp932 += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + escape;
            return false;
        }
        // i is on the last character of the escape here, so the next stretch begins right after
        // it.
        stretch = i + 1;
    }
    return AppendConverted(body.substr(stretch), cp932, error);
}

std::string QuoteCp932(std::string_view cp932) {
    std::string out = "\"";
    if (ConvertsBothWays(cp932)) {
        // Control characters are single bytes in both encodings, so escaping them in
        // the UTF-8 form changes nothing else.
        for (unsigned char c : platform::Cp932ToUtf8(cp932)) {
            if (NeedsEscape(c))
                AppendEscaped(c, out);
            else
                out += static_cast<char>(c);
        }
    } else {
        for (unsigned char c : cp932) {
            // Bytes from 0x80 up are escaped singly here, so 0x83 prints as \x83 and the decoder
            // restores it without any conversion.
            if (NeedsEscape(c) || c >= 0x80)
                AppendEscaped(c, out);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Stricter than the tokenizer, which also accepts bytes from 0x80 up: CP932 names outside ASCII
// are quoted, and so is one that starts with a digit, such as 2d.
bool IsPlainIdentifier(std::string_view text) {
    if (text.empty()) return false;
    auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@' || c == '$'; };
    if (!isStart(text[0])) return false;
    for (char c : text)
        if (!isStart(c) && !(c >= '0' && c <= '9') && c != '.') return false;
    return true;
}

std::string NameText(std::string_view cp932) {
    return IsPlainIdentifier(cp932) ? std::string(cp932) : QuoteCp932(cp932);
}
