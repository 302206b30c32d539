// CTokenFile: every token form, comments, bad tokens and the integer and symbol reads.
#include "TokenFile.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

namespace {

// Feeds short texts to the tokenizer through a real file and checks the tokens, the flag left at
// the end and the reads that expect an integer or a symbol. Open writes the text and opens it in
// the shared file_, so one test can go through many texts in turn. AllTokens reads until GetToken
// fails, which happens at the end of the text and at a bad token alike; the error flag tells the
// two apart.
class CommonTokenFile : public TempFolderTest {
  protected:
    void Open(std::string_view text) {
        WriteBytes("tokens.ini", text);
        ASSERT_TRUE(file_.Open(SystemPath("tokens.ini")));
    }
    std::vector<std::string> AllTokens() {
        std::vector<std::string> tokens;
        for (std::string token; file_.GetToken(token);)
            tokens.push_back(token);
        return tokens;
    }

    CTokenFile file_;
};

// The text is a std::string because one row has a zero byte inside it. endFlag is the flag
// expected once GetToken has failed.
struct TokenCase {
    const char* what;
    std::string text;
    std::vector<std::string> tokens;
    int32_t endFlag;
};

TEST_F(CommonTokenFile, ScansEveryTokenForm) {
    const int32_t clean = CTokenFile::kCleanEnd, bad = CTokenFile::kBadToken;
    // Some rows are easy to misjudge. A number ends at the first letter, so "12abc" is two tokens,
    // and it ends at a second dot, where ".8" is then bad because a token can't start with a dot.
    // In the strings and comments 0x83 takes the next byte with it: the closing quote in one row,
    // the line feed in another, so the comment runs on through b. An unfinished semicolon comment
    // ends as bad, an unfinished slash comment as clean.
    const TokenCase cases[] = {
        {"identifiers", "abc1 X2y\tz", {"abc1", "X2y", "z"}, clean},
        {"identifier then number", "12abc", {"12", "abc"}, clean},
        {"numbers", "12 -3 4.5 - -.5 7.", {"12", "-3", "4.5", "-", "-.5", "7."}, clean},
        {"second dot", "6.7.8", {"6.7"}, bad},
        {"symbols", ",=[]{}", {",", "=", "[", "]", "{", "}"}, clean},
        {"strings", "\"a b\" \"\" \"x,y=z\"", {"a b", "", "x,y=z"}, clean},
        {"two-byte string", "\"\x83\x5C\x83\x74\x83\x67\"", {"\x83\x5C\x83\x74\x83\x67"}, clean},
        {"lead byte takes the quote", "\"\x83\" x", {}, bad},
        {"unclosed string", "a \"abc", {"a"}, bad},
        {"slash comment", "a // c\nb", {"a", "b"}, clean},
        {"slash comment at end", "a // no line feed", {"a"}, clean},
        {"comment takes a trail byte", "a // \x83\nb\nc", {"a", "c"}, clean},
        {"semicolon comment", "a ; c\nb", {"a", "b"}, clean},
        {"semicolon comments in a row", "; one\n;two\n  b", {"b"}, clean},
        {"semicolon comment at end", "a ; no line feed", {"a"}, bad},
        {"control bytes and DEL",
         std::string("\x01"
                     "a\x7F\tb\0c",
                     7),
         {"a", "b", "c"},
         clean},
        {"underscore", "Game_Name", {"Game"}, bad},
        {"lone slash", "a / b", {"a"}, bad},
        {"hash", "#x", {}, bad},
        {"dot", ".5", {}, bad},
        {"high byte outside a string", "\x83\x5C", {}, bad},
        {"only blanks", " \r\n\t ", {}, clean},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.text);
        // The same object finished the row before with another flag, so this shows that Open
        // resets it.
        EXPECT_EQ(file_.GetErrorFlag(), CTokenFile::kNoTokenYet);
        EXPECT_EQ(AllTokens(), c.tokens);
        EXPECT_EQ(file_.GetErrorFlag(), c.endFlag);
    }
}

TEST_F(CommonTokenFile, ABadTokenLeavesTheTokenEmptyAndStays) {
    Open("a #");
    std::string token;
    ASSERT_TRUE(file_.GetToken(token));
    EXPECT_FALSE(file_.GetToken(token));
    // The variable held "a" from the read before; a failed read empties it.
    EXPECT_EQ(token, "");
    // Trying again fails again, since the scan doesn't step over the bad character.
    EXPECT_FALSE(file_.GetToken(token));
    EXPECT_EQ(file_.GetErrorFlag(), CTokenFile::kBadToken);
}

TEST_F(CommonTokenFile, TokensLongerThanTheBufferAreBad) {
    const std::string longest(CTokenFile::kMaxTokenLength, 'a');
    const std::string tooLong(CTokenFile::kMaxTokenLength + 1, 'a');
    const std::string longDigits(CTokenFile::kMaxTokenLength + 1, '1');
    std::string token;
    Open(longest);
    ASSERT_TRUE(file_.GetToken(token));
    EXPECT_EQ(token, longest);
    // The quotes don't count towards the limit: the text between them may have the full length.
    Open("\"" + longest + "\"");
    ASSERT_TRUE(file_.GetToken(token));
    EXPECT_EQ(token.size(), longest.size());
    for (const std::string& text : {tooLong, "\"" + tooLong + "\"", longDigits}) {
        Open(text);
        EXPECT_FALSE(file_.GetToken(token));
        EXPECT_EQ(file_.GetErrorFlag(), CTokenFile::kBadToken);
    }
}

TEST_F(CommonTokenFile, GetIntReadsALeadingDecimalInteger) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12", true, 12},
        {"-5", true, -5},
        {"\"34xyz\"", true, 34},
        {"\"  7\"", true, 7},
        {"\"+8\"", true, 8},
        {"4.5", true, 4},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"\"+-1\"", false, 0},
        {"=", false, 0},
    };
    // The whole token need not be a number: "34xyz" in quotes gives 34 and 4.5 gives 4. A value
    // outside int32_t fails instead of wrapping, as 2147483648 does, one past the maximum.
    for (const Case& c : cases) {
        Open(c.text);
        // 99 is the result of no row, so finding it afterwards proves that a failed read left the
        // variable alone.
        int32_t value = 99;
        EXPECT_EQ(file_.GetInt(value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
    }
}

TEST_F(CommonTokenFile, ExpectSymbolPutsAnotherTokenBack) {
    Open("= x");
    std::string token;
    EXPECT_TRUE(file_.ExpectSymbol("="));
    // The token found here is x, not the symbol. It goes back, and the next GetToken returns it.
    EXPECT_FALSE(file_.ExpectSymbol("="));
    ASSERT_TRUE(file_.GetToken(token));
    EXPECT_EQ(token, "x");
    // No token is left to put back now, and the failure shows as a clean end.
    EXPECT_FALSE(file_.ExpectSymbol("="));
    EXPECT_EQ(file_.GetErrorFlag(), CTokenFile::kCleanEnd);
}

TEST_F(CommonTokenFile, OpenRefusesEmptyAndMissingFiles) {
    WriteBytes("empty.ini", "");
    CTokenFile file;
    EXPECT_FALSE(file.Open(SystemPath("empty.ini")));
    EXPECT_FALSE(file.Open(SystemPath("missing.ini")));
    std::string token;
    EXPECT_FALSE(file.GetToken(token));
}

} // namespace
