// Splitting one line of assembler source into tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TokenKind {
    Identifier, // a name; text is its CP932 form
    Number,     // text as written; `integer` set when it is an integer literal
    String,     // a quoted literal; text is its CP932 bytes
    Raw,        // #N: a raw 32-bit value for any operand; `integer` holds it
    Directive,  // .name; text without the dot, lower case
    Punct,      // one of = , ( ) :
};

struct SToken {
    TokenKind kind = TokenKind::Punct;
    std::string text;
    int64_t integer = 0;
    bool isInteger = false;

    bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
};

// Tokens up to the end of the line or a ';' comment. False with a reason for a bad
// token (an unclosed string, a malformed number, text without a CP932 form).
bool TokenizeLine(std::string_view line, std::vector<SToken>& tokens, std::string& error);

// Integer literals: decimal or 0x hexadecimal, optionally negative; anything from
// -2^31 to 2^32 - 1 fits a 32-bit word.
bool ParseIntegerLiteral(std::string_view text, int64_t& value);
