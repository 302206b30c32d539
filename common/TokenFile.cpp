// CTokenFile: the configuration grammar's tokens, scanned Shift-JIS aware.
#include "TokenFile.h"

#include "Encoding.h"

#include <charconv>

namespace {

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(uint8_t c) {
    // All control characters are blanks, line feeds included, so a line break only separates
    // tokens and does not end a statement.
    return c <= 0x20 || c == 0x7F;
}
bool IsSymbol(uint8_t c) {
    return c == ',' || c == '=' || c == '[' || c == ']' || c == '{' || c == '}';
}

} // namespace

bool CTokenFile::Open(std::string_view path) {
    cursor_ = 0;
    errorFlag_ = kNoTokenYet;
    return LoadFile(path);
}

// A lead byte and its trail byte are one character; a lead byte at the very end is one byte.
size_t CTokenFile::NextCharacter(size_t offset) {
    std::string_view text(reinterpret_cast<const char*>(GetBuffer()), static_cast<size_t>(GetSize()));
    return offset + platform::Cp932CharacterLength(text, offset);
}

size_t CTokenFile::SkipLine(size_t offset) {
    size_t end = static_cast<size_t>(GetSize());
    while (offset < end) {
        if (GetBuffer()[offset] == '\n') return offset + 1;
        offset = NextCharacter(offset);
    }
    return std::string::npos;
}

size_t CTokenFile::SkipBlanks(size_t offset) {
    size_t end = static_cast<size_t>(GetSize());
    const uint8_t* text = GetBuffer();
    while (offset < end) {
        if (IsBlank(text[offset])) {
            ++offset;
        } else if (text[offset] == '/' && offset + 1 < end && text[offset + 1] == '/') {
            size_t next = SkipLine(offset + 2);
            // A "//" comment may close the text without a line feed; the caller then sees a clean
            // end.
            offset = next == std::string::npos ? end : next;
        } else {
            break;
        }
    }
    return offset;
}

bool CTokenFile::BadToken(size_t offset, std::string& token) {
    token.clear();
    // The cursor stays on the offending token, so another GetToken fails at the same place instead
    // of reading on past the error.
    cursor_ = offset;
    errorFlag_ = kBadToken;
    return false;
}

bool CTokenFile::GetToken(std::string& token) {
    token.clear();
    size_t end = static_cast<size_t>(GetSize());
    const uint8_t* text = GetBuffer();
    size_t start = SkipBlanks(cursor_);
    // Handled here and not in SkipBlanks because a ";" comment without a line feed is an error,
    // not the end of the text. Blanks are skipped again after each one, so mixed runs of both
    // comment kinds are passed.
    while (start < end && text[start] == ';') {
        size_t next = SkipLine(start + 1);
        if (next == std::string::npos) return BadToken(start, token);
        start = SkipBlanks(next);
    }
    if (start >= end) {
        cursor_ = end;
        errorFlag_ = kCleanEnd;
        return false;
    }

    uint8_t first = text[start];
    // `tokenBegin` to `tokenEnd` is the text handed out, `next` is where the cursor goes. They
    // part only for strings: `"ab"` at offset 10 gives 11, 13 and 14, which leaves out both
    // quotes.
    size_t tokenBegin = start;
    size_t tokenEnd;
    size_t next;
    if (IsLetter(first)) {
        tokenEnd = start + 1;
        while (tokenEnd < end && (IsLetter(text[tokenEnd]) || IsDigit(text[tokenEnd])))
            ++tokenEnd;
        next = tokenEnd;
    } else if (IsDigit(first) || first == '-') {
        bool seenDot = false;
        tokenEnd = start + 1;
        // A second dot ends the number: `1.2.3` gives `1.2`, and the following read fails on the
        // dot. A lone "-" is a token too.
        while (tokenEnd < end && (IsDigit(text[tokenEnd]) || (text[tokenEnd] == '.' && !seenDot))) {
            seenDot = seenDot || text[tokenEnd] == '.';
            ++tokenEnd;
        }
        next = tokenEnd;
    } else if (first == '"') {
        tokenBegin = start + 1;
        tokenEnd = tokenBegin;
        // Only a quote ends the string, so line feeds and comment marks inside it are part of the
        // text.
        while (tokenEnd < end && text[tokenEnd] != '"')
            tokenEnd = NextCharacter(tokenEnd);
        if (tokenEnd >= end) return BadToken(start, token);
        next = tokenEnd + 1;
    } else if (IsSymbol(first)) {
        tokenEnd = start + 1;
        next = tokenEnd;
    } else {
        return BadToken(start, token);
    }
    // Measured without the quotes; exactly kMaxTokenLength bytes still pass.
    if (tokenEnd - tokenBegin > kMaxTokenLength) return BadToken(start, token);
    token.assign(reinterpret_cast<const char*>(text + tokenBegin), tokenEnd - tokenBegin);
    cursor_ = next;
    return true;
}

bool CTokenFile::GetInt(int32_t& value) {
    std::string token;
    if (!GetToken(token)) return false;
    std::string_view digits = token;
    // Blanks and "+" can only come from a quoted token such as `" +12"`; std::from_chars accepts
    // neither, so both are removed first.
    while (!digits.empty() && (digits.front() == ' ' || (digits.front() >= '\t' && digits.front() <= '\r')))
        digits.remove_prefix(1);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // Without this test `+-5` would be read as -5, since from_chars takes the minus itself.
        if (digits.starts_with('-')) return false;
    }
    int32_t number;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // `end` is not looked at, so text after the digits is ignored: `12.5` gives 12. On failure
    // `value` is unchanged, but the token has been consumed.
    if (error != std::errc()) return false;
    value = number;
    return true;
}

bool CTokenFile::ExpectSymbol(std::string_view symbol) {
    size_t saved = cursor_;
    std::string token;
    if (GetToken(token) && token == symbol) return true;
    // Only the cursor is restored; the error flag keeps what the failed read set.
    cursor_ = saved;
    return false;
}
