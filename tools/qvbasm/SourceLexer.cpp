// The assembler's tokenizer: names, numbers, strings, raw words, directives, punctuation.
#include "SourceLexer.h"

#include "TextLiteral.h"

#include <cctype>

namespace {

// Splits a source line into tokens, choosing the kind of each by its first character. Names and
// quoted strings go through DecodeStringLiteral and leave as CP932, while numbers keep their
// written text beside the parsed integer. Bytes from 0x80 up count as name characters, so UTF-8
// names need no quotes.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '$' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '.'; }
bool IsNumberChar(unsigned char c) { return std::isalnum(c) || c == '.' || c == '+' || c == '-'; }

} // namespace

bool ParseIntegerLiteral(std::string_view text, int64_t& value) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare 0x stays decimal and then fails on the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    int64_t magnitude = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Checking after every digit keeps the 64-bit sum from overflowing, however long the
        // literal is.
        if (magnitude > 0xFFFFFFFFll) return false;
    }
    value = negative ? -magnitude : magnitude;
    // The magnitude may reach 2^32 - 1, but a negative value must fit a signed word: -2147483648
    // passes and -2147483649 does not.
    return value >= INT32_MIN;
}

bool TokenizeLine(std::string_view line, std::vector<SToken>& tokens, std::string& error) {
    // After a failure, tokens still holds what was read before the bad one.
    tokens.clear();
    size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == ';') break;
        SToken token;
        if (c == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. The step of two can pass the line's end, hence the >= test below.
            size_t end = i + 1;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size()) {
                error = "a string is not closed";
                return false;
            }
            token.kind = TokenKind::String;
            if (!DecodeStringLiteral(line.substr(i + 1, end - i - 1), token.text, error)) return false;
            i = end + 1;
        } else if (c == '#' || std::isdigit(c) || (c == '-' && i + 1 < line.size() && std::isdigit(line[i + 1]))) {
            const size_t start = c == '#' ? i + 1 : i;
            size_t end = start + 1;
            while (end < line.size() && IsNumberChar(line[end])) ++end;
            token.text = std::string(line.substr(start, end - start));
            // A number such as 1.5 or 1e+20 is no error here; it stays a Number with isInteger
            // false.
            token.isInteger = ParseIntegerLiteral(token.text, token.integer);
            token.kind = c == '#' ? TokenKind::Raw : TokenKind::Number;
            // Raw words have no such second reading, so they must parse as integers.
            if (c == '#' && !token.isInteger) {
                error = "#" + token.text + " is no 32-bit integer";
                return false;
            }
            i = end;
        } else if (c == '.' && i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
            size_t end = i + 1;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
            token.kind = TokenKind::Directive;
            for (size_t k = i + 1; k < end; ++k) token.text += static_cast<char>(std::tolower(static_cast<unsigned char>(line[k])));
            i = end;
        } else if (IsNameStart(c)) {
            size_t end = i + 1;
            while (end < line.size() && IsNameChar(line[end])) ++end;
            token.kind = TokenKind::Identifier;
            // A name cannot contain a backslash, so this call only converts the encoding.
            if (!DecodeStringLiteral(line.substr(i, end - i), token.text, error)) return false;
            i = end;
        } else if (c == '=' || c == ',' || c == '(' || c == ')' || c == ':') {
            token.kind = TokenKind::Punct;
            token.text = std::string(1, static_cast<char>(c));
            ++i;
        } else {
            error = std::string("unexpected character '") + static_cast<char>(c) + "'";
            return false;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}
