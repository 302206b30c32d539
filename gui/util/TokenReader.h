// TokenReader: the small tokenizer of the GUI engine's text tables (CP932 text).
#pragma once

#include <cstddef>
#include <string>

enum class TokenKind { Error = 0, End = 1, Integer = 2, Real = 3, Identifier = 4, String = 5, Symbol = 6 };

// Reads a byte range held elsewhere; owns nothing.
class TokenReader {
  public:
    static constexpr size_t kMaxTokenBytes = 16383;

    TokenReader(const char* begin, const char* end) : cursor_(begin), tokenStart_(begin), end_(end) {}

    // True with the token's text and kind; false with End when only blanks and comments
    // were left, or with Error (the cursor stays on a byte that starts no token).
    bool GetToken(std::string& text, TokenKind& kind);
    // The next token is ","; otherwise the cursor goes back to before its blanks.
    bool ExpectComma();

  private:
    void SkipBlanksAndComments();
    bool TakeToken(std::string& text, TokenKind& kind);

    const char* cursor_;
    const char* tokenStart_;
    const char* end_;
};
