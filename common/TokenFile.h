// CTokenFile: the configuration reader's lexer over a whole file in memory.
#pragma once

#include "MemoryFile.h"

#include <string>
#include <string_view>

// Tokens: identifiers (a letter, then letters and digits), numbers ("-" or a digit, then
// digits and at most one "."), strings in double quotes (no escapes; two-byte characters
// kept whole), and the symbols , = [ ] { }. Blanks, "//" comments and ";" comments are
// skipped. Anything else, an unclosed string, a ";" comment without a final line feed and
// a token longer than kMaxTokenLength bytes are bad tokens.
class CTokenFile : public CMemoryFile {
public:
    static constexpr size_t kMaxTokenLength = 16383;

    enum ErrorFlag : int32_t { kNoTokenYet = -1, kCleanEnd = 0, kBadToken = 1 };

    // Loads the whole file; false when it is missing, empty or unreadable.
    bool Open(std::string_view path);
    // The next token (a string without its quotes). False at the end of the text (flag
    // kCleanEnd) or at a bad token (flag kBadToken, token empty, cursor left on it).
    bool GetToken(std::string& token);
    // The next token read as a decimal integer (leading blanks and a sign allowed, as
    // "%d" reads); false when there is none or it is out of range.
    bool GetInt(int32_t& value);
    // True when the next token equals `symbol`; otherwise the cursor goes back.
    bool ExpectSymbol(std::string_view symbol);
    int32_t GetErrorFlag() const { return errorFlag_; }

private:
    // Skips blanks and "//" comments; returns the offset of the next other byte.
    size_t SkipBlanks(size_t offset);
    // The offset after the line feed that ends the line at `offset`, or npos when the text ends first.
    size_t SkipLine(size_t offset);
    size_t NextCharacter(size_t offset);
    bool BadToken(size_t offset, std::string& token);

    size_t cursor_ = 0;
    int32_t errorFlag_ = kNoTokenYet;
};
