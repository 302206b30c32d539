// The token rules: blanks, "//" and ";" comments, identifiers, numbers, strings, symbols.
#include "TokenReader.h"

#include <cstring>

namespace {

// Turns a byte range into tokens by moving cursor_ forward. GetToken skips blanks and comments,
// then hands the first other byte to TakeToken, which picks the kind from that byte and moves past
// the token. ExpectComma peeks with GetToken and goes back through tokenStart_ when the token is
// no comma. Lead bytes are tested in words, strings and // comments, so a character's second byte
// is not read as syntax there.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsBlank(unsigned char c) {
    // Every control byte counts as blank, line feeds and 0 included.
    return c < 0x21 || c == 0x7F;
}
bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void TokenReader::SkipBlanksAndComments() {
    while (cursor_ < end_) {
        const unsigned char c = static_cast<unsigned char>(*cursor_);
        if (IsBlank(c)) {
            ++cursor_;
        } else if (c == '/' && cursor_ + 1 < end_ && cursor_[1] == '/') {
            // To just after the line feed; a two-byte character is stepped over whole, so
            // its second byte never ends the comment.
            cursor_ += 2;
            while (cursor_ < end_) {
                const unsigned char d = static_cast<unsigned char>(*cursor_++);
                if (d == '\n') break;
                if (IsLeadByte(d) && cursor_ < end_) ++cursor_;
            }
        } else {
            return;
        }
    }
}

bool TokenReader::GetToken(std::string& text, TokenKind& kind) {
    // Set before the blanks are skipped, so ExpectComma can go back over blanks, comments and
    // token alike.
    tokenStart_ = cursor_;
    text.clear();
    for (;;) {
        // Runs again after each ; comment, since blanks or another comment may follow.
        SkipBlanksAndComments();
        if (cursor_ >= end_) {
            kind = TokenKind::End;
            return false;
        }
        if (*cursor_ != ';') break;
        // A ";" comment must end with a line feed: running into the end is an error.
        const void* lineFeed = std::memchr(cursor_, '\n', static_cast<size_t>(end_ - cursor_));
        if (!lineFeed) {
            cursor_ = end_;
            kind = TokenKind::Error;
            return false;
        }
        cursor_ = static_cast<const char*>(lineFeed) + 1;
    }
    if (!TakeToken(text, kind)) return false;
    if (text.size() > kMaxTokenBytes) {
        // The cursor is already past the long token here, so the next call goes on behind it.
        text.clear();
        kind = TokenKind::Error;
        return false;
    }
    return true;
}

bool TokenReader::TakeToken(std::string& text, TokenKind& kind) {
    const char* start = cursor_;
    const unsigned char first = static_cast<unsigned char>(*cursor_);
    if (IsLetter(first) || IsLeadByte(first)) {
        while (cursor_ < end_) {
            const unsigned char c = static_cast<unsigned char>(*cursor_);
            if (IsLeadByte(c)) {
                // A lead byte as the last byte has no partner and is taken alone, which keeps the
                // cursor from passing end_.
                cursor_ += cursor_ + 1 < end_ ? 2 : 1;
            } else if (IsLetter(c) || IsDigit(c)) {
                ++cursor_;
            } else {
                break;
            }
        }
        kind = TokenKind::Identifier;
    } else if (IsDigit(first) || first == '-') {
        // Allows one point: 1.2.3 gives the Real 1.2 and leaves the cursor on the second point.
        bool hasPoint = false;
        ++cursor_;
        while (cursor_ < end_) {
            if (IsDigit(static_cast<unsigned char>(*cursor_))) {
                ++cursor_;
            } else if (*cursor_ == '.' && !hasPoint) {
                hasPoint = true;
                ++cursor_;
            } else {
                break;
            }
        }
        kind = hasPoint ? TokenKind::Real : TokenKind::Integer;
    } else if (first == '"') {
        ++cursor_;
        // The text starts after the opening quote and ends before the closing one; a backslash has
        // no special meaning.
        start = cursor_;
        while (cursor_ < end_ && *cursor_ != '"')
            cursor_ += IsLeadByte(static_cast<unsigned char>(*cursor_)) && cursor_ + 1 < end_ ? 2 : 1;
        if (cursor_ >= end_) {
            kind = TokenKind::Error;
            return false;
        }
        text.assign(start, cursor_);
        ++cursor_;
        kind = TokenKind::String;
        return true;
    } else if (std::strchr("()*+,/=[]{}", static_cast<char>(first)) && first != 0) {
        ++cursor_;
        kind = TokenKind::Symbol;
    } else {
        kind = TokenKind::Error;
        return false;
    }
    text.assign(start, cursor_);
    return true;
}

bool TokenReader::ExpectComma() {
    std::string text;
    TokenKind kind;
    if (GetToken(text, kind) && text == ",") return true;
    cursor_ = tokenStart_;
    return false;
}
