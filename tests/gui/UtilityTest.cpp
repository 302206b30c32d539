// The token reader, the whole-file read and the save-thumbnail table read with them.
#include "MessageBoxLog.h"
#include "SaveThumbnailCGTable.h"
#include "TemporaryFolder.h"
#include "TokenReader.h"
#include "WholeFile.h"

#include "Encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One GetToken result, comparable as a whole so that token lists can be checked with a single
// EXPECT_EQ.
struct Token {
    bool ok;
    TokenKind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

// Reads until the first failure and keeps that failed result as the last element, so every
// expected list has to end in kEnd or kError.
std::vector<Token> Tokens(const std::string& text) {
    TokenReader reader(text.data(), text.data() + text.size());
    std::vector<Token> tokens;
    for (;;) {
        Token token{};
        token.ok = reader.GetToken(token.text, token.kind);
        tokens.push_back(token);
        if (!token.ok) return tokens;
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Token.
void PrintTo(const Token& token, std::ostream* out) {
    *out << (token.ok ? "ok " : "fail ") << static_cast<int>(token.kind) << " '" << token.text << "'";
}

// Both ends return false from GetToken; the kind alone tells the end of the input from text that
// cannot be read.
const Token kEnd{false, TokenKind::End, ""};
const Token kError{false, TokenKind::Error, ""};

// An underscore does not continue an identifier, a second point does not continue a real, and a
// lone minus still counts as an Integer token. A comment opened by a semicolon must end in a line
// feed, while one opened by two slashes may run to the end of the input.
TEST(TokenReader, ReadsEachKindAndStopsWhereTheRulesSay) {
    struct Case {
        std::string text;
        std::vector<Token> tokens;
    } cases[] = {
        {"abc12 x_y", {{true, TokenKind::Identifier, "abc12"}, {true, TokenKind::Identifier, "x"}, kError}},
        {"12.5.3", {{true, TokenKind::Real, "12.5"}, kError}},
        {"- 7", {{true, TokenKind::Integer, "-"}, {true, TokenKind::Integer, "7"}, kEnd}},
        {"-12,3", {{true, TokenKind::Integer, "-12"}, {true, TokenKind::Symbol, ","}, {true, TokenKind::Integer, "3"}, kEnd}},
        {"\"\"", {{true, TokenKind::String, ""}, kEnd}},
        {"\"abc", {kError}},
        {"1 // note", {{true, TokenKind::Integer, "1"}, kEnd}},
        {"1 ; note\n2", {{true, TokenKind::Integer, "1"}, {true, TokenKind::Integer, "2"}, kEnd}},
        {"1 ; note without a line feed", {{true, TokenKind::Integer, "1"}, kError}},
        {"/ =", {{true, TokenKind::Symbol, "/"}, {true, TokenKind::Symbol, "="}, kEnd}},
        {"#", {kError}},
        {"", {kEnd}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TokenReader, TwoByteCharactersAreTakenWhole) {
    // The second bytes 0x22 and 0x0A would end a string or a comment on their own.
    const std::string identifier = "a\x83\x41" "b";
    EXPECT_EQ(Tokens(identifier), (std::vector<Token>{{true, TokenKind::Identifier, identifier}, kEnd}));
    const std::string quoted = "\"\x81\x22x\"";
    EXPECT_EQ(Tokens(quoted), (std::vector<Token>{{true, TokenKind::String, "\x81\x22x"}, kEnd}));
    // The first 0x0A belongs to the character begun by 0x81, so the comment runs on past the 5 to
    // the next line feed and 6 is the first token.
    EXPECT_EQ(Tokens("// \x81\x0A 5\n6"), (std::vector<Token>{{true, TokenKind::Integer, "6"}, kEnd}));
}

TEST(TokenReader, ATooLongTokenFails) {
    // The limit itself is still accepted; one byte more is an error.
    EXPECT_EQ(Tokens(std::string(TokenReader::kMaxTokenBytes, 'a')).front().kind, TokenKind::Identifier);
    EXPECT_EQ(Tokens(std::string(TokenReader::kMaxTokenBytes + 1, 'a')).front(), kError);
}

TEST(TokenReader, AFailedCommaLeavesTheNextTokenToRead) {
    const std::string text = "  5";
    TokenReader reader(text.data(), text.data() + text.size());
    // The failed check must not use up the 5, so that a caller can still read it as the next
    // token.
    EXPECT_FALSE(reader.ExpectComma());
    std::string token;
    TokenKind kind;
    ASSERT_TRUE(reader.GetToken(token, kind));
    EXPECT_EQ(token, "5");
}

class ThumbnailTableTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& text) {
        // Binary mode keeps line feeds as written. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned, and each call replaces
        // the previous text.
        std::ofstream(folder.Path("table.txt"), std::ios::binary) << text;
        return folder.Path("table.txt");
    }

    TemporaryFolder folder{"thumbnails"};
    MessageBoxLog boxes;
    SaveThumbnailCGTable table;
};

TEST_F(ThumbnailTableTest, ReadsPairsAndKeepsTheLaterOfATwiceListedCG) {
    // 12.5 is cut to 12, spaces around a comma are ignored, and two pairs may share a line. The
    // repeated 1 raises a message box but does not fail the load.
    EXPECT_TRUE(table.LoadThumbnailTable(Write("// thumbnails\n1,2\n1 , 3\n12.5, -4 5,6\n")));
    EXPECT_EQ(table.Lookup(1), 3);
    EXPECT_EQ(table.Lookup(12), -4);
    EXPECT_EQ(table.Lookup(5), 6);
    // An unlisted CG looks up as 0, so Contains is what tells whether it is listed.
    EXPECT_EQ(table.Lookup(99), 0);
    EXPECT_FALSE(table.Contains(99));
    EXPECT_THAT(boxes.Lines(), ElementsAre("Lorrow.dll\tセーブサムネイルＣＧ番号対応表の【 1 】番は既に記述されています"));
}

TEST_F(ThumbnailTableTest, BadEntriesFailAndKeepWhatWasReadBefore) {
    // Each text starts with a good pair and then breaks differently: no second value, no comma, an
    // unended comment, a name for a number, and a minus without digits. Every text lists 1 again
    // without a message box, because a load starts from an empty table.
    for (const char* text : {"1,2\n3,", "1,2\n3 4", "1,2\n; last line\x20", "1,2\nx,4", "1,2\n3,-"}) {
        EXPECT_FALSE(table.LoadThumbnailTable(Write(text))) << text;
        EXPECT_EQ(table.Lookup(1), 2) << text;
    }
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(ThumbnailTableTest, AMissingOrEmptyFileLeavesTheTableEmpty) {
    EXPECT_TRUE(table.LoadThumbnailTable(Write("1,2\n")));
    // A missing file counts as a successful load and still drops the pair read before.
    EXPECT_TRUE(table.LoadThumbnailTable(folder.Path("none.txt")));
    EXPECT_FALSE(table.Contains(1));
    EXPECT_TRUE(table.LoadThumbnailTable(Write("")));
}

TEST(WholeFile, OnlyAnEmptyFileGivesTrueWithNothing) {
    TemporaryFolder folder("wholefile");
    std::string bytes = "left over";
    // A failed read also clears the buffer, so old contents cannot pass for the file's.
    EXPECT_FALSE(ReadWholeFile(folder.Path("missing"), bytes));
    EXPECT_TRUE(bytes.empty());
    std::ofstream(folder.Path("empty"));
    EXPECT_TRUE(ReadWholeFile(folder.Path("empty"), bytes));
    // The length is given because the string would otherwise end at the zero byte, which the read
    // has to keep.
    std::ofstream(folder.Path("data"), std::ios::binary) << std::string("a\0b", 3);
    EXPECT_TRUE(ReadWholeFile(folder.Path("data"), bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
}

} // namespace
