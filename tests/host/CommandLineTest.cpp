// The command-line tokenizer, the joining of the program's arguments and their effects.
#include "CommandLine.h"
#include "CIDEWnd.h"

#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include "Encoding.h"
#include "File.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Args = std::vector<CommandLineArg>;

// One row of the tokenizer table. An argument without a switch has an empty name, and args is
// compared only when ok is true.
struct TokenizeCase {
    const char* text;
    bool ok;
    Args args;
};

// "\x83\x5C" is a two-byte character whose second byte is a backslash; "\x82\x20" and
// "\x82\x22" have a space and a quote as second byte, which must not split or end a value.
const TokenizeCase kTokenizeCases[] = {
    {"", true, {}},
    {"   ", true, {}},
    {"-D=C:\\dev", true, {{"D", "C:\\dev"}}},
    {"/H=1F -P=42", true, {{"H", "1F"}, {"P", "42"}}},
    {"-D=\"C:\\Game Folder\" x", true, {{"D", "C:\\Game Folder"}, {"", "x"}}},
    {"\"C:\\Game Folder\"", true, {{"", "C:\\Game Folder"}}},
    {"-D=", true, {{"D", ""}}},
    {"a  b", true, {{"", "a"}, {"", "b"}}},
    {"\"unclosed", false, {}},
    {"-D=\"unclosed", false, {}},
    {"\"\x82\x22\"", true, {{"", "\x82\x22"}}},
    {"a\x82\x20"
     "b c",
     true,
     {{"", "a\x82\x20"
           "b"},
      {"", "c"}}},
    {"\x83\x5C", true, {{"", "\x83\x5C"}}},
    // A Linux folder starts with the switch marker but is no switch.
    {"/home/user/game", true, {{"", "/home/user/game"}}},
    {"-D=/opt/bin /home/user/game", true, {{"D", "/opt/bin"}, {"", "/home/user/game"}}},
    {"/", true, {{"", "/"}}},
    {"-D C:\\dev", true, {{"", "-D"}, {"", "C:\\dev"}}},
    {"-1=x", true, {{"", "-1=x"}}},
};

TEST(HostCommandLine, TokenizerSplitsAsWritten) {
    for (const TokenizeCase& c : kTokenizeCases) {
        // Names the text of the row in a failure message, since all rows share the same
        // assertions.
        SCOPED_TRACE(c.text);
        Args args;
        EXPECT_EQ(TokenizeCommandLine(c.text, args), c.ok);
        // After a refused text the contents of args are left open, so the rows with an unclosed
        // quote say nothing about them.
        if (c.ok) {
            EXPECT_EQ(args, c.args);
        }
    }
}

// Joining has to quote values with spaces, or "/opt/my bin" would come back as two arguments. The
// last argument goes in as UTF-8 and is expected as CP932, so the round trip also covers the
// change of encoding.
TEST(HostCommandLine, JoinedArgumentsSplitBackIntoTheSameArguments) {
    std::vector<std::string> arguments = {"-D=/opt/my bin", "/home/user/Game Folder", "-H=1F", "plain",
                                          "ゲーム"};
    Args args;
    ASSERT_TRUE(TokenizeCommandLine(JoinArguments(arguments), args));
    Args expected = {{"D", "/opt/my bin"},
                     {"", "/home/user/Game Folder"},
                     {"H", "1F"},
                     {"", "plain"},
                     {"", platform::Utf8ToCp932("ゲーム")}};
    EXPECT_EQ(args, expected);
}

// ParseCommandLine changes the current folder: each test puts it back.
class HostCommandLineParse : public testing::Test {
  protected:
    // Runs before the members are destroyed, so the scratch folder is no longer the current folder
    // when its turn comes.
    void TearDown() override { std::filesystem::current_path(startFolder_); }

    // Read while the fixture is constructed, which is before a test body can change the current
    // folder.
    std::filesystem::path startFolder_ = std::filesystem::current_path();
    TemporaryFolder scratch_{"host"};
    // The log lies inside the scratch folder, so scratch_ has to be declared, and thereby
    // constructed, first.
    MessageBoxLog log_{scratch_.Path("msgbox.log")};
    std::string libraryFolder_;
    CIDEWnd ideWnd_;
};

// Both markers, "-" and "/", name the same switch: "first" is replaced by "second", while "-d"
// leaves the folder alone.
TEST_F(HostCommandLineParse, SwitchDIsCaseSensitiveAndTheLastOneWins) {
    ParseCommandLine("-D=first -d=lower /D=second", libraryFolder_, ideWnd_);
    EXPECT_EQ(libraryFolder_, "second");
}

TEST_F(HostCommandLineParse, BareFolderBecomesTheCurrentFolder) {
    std::filesystem::path game = scratch_.Path("Game Folder");
    // The folder has to exist before the parse, which is expected to make it the current one. Its
    // name holds a space, so the joined line needs quotes.
    std::filesystem::create_directory(game);
    ParseCommandLine(JoinArguments({game.string()}), libraryFolder_, ideWnd_);
    EXPECT_EQ(std::filesystem::current_path(), game);
}

TEST_F(HostCommandLineParse, UnclosedQuoteAppliesNothing) {
    // The switch and the folder would each take effect alone. Neither may do so here, so the whole
    // line has to be split successfully before the first argument is applied.
    ParseCommandLine(JoinArguments({"-D=/opt", scratch_.Path()}) + " \"open", libraryFolder_, ideWnd_);
    EXPECT_EQ(libraryFolder_, "");
    EXPECT_EQ(std::filesystem::current_path(), startFolder_);
}

// Leading blanks, a "0x" prefix and trailing letters are tolerated: "1Fzz" stops at the first z
// and gives 0x1F. Sixteen f digits just fill a 64-bit handle, and a seventeenth digit makes the
// value unreadable.
TEST_F(HostCommandLineParse, SwitchHReadsTheLeadingHexNumber) {
    const struct {
        const char* line;
        uintptr_t handle;
        bool reported;
    } cases[] = {
        {"/H=1Fzz", 0x1F, false},
        {"/H=0x1f", 0x1F, false},
        {"/H=\" 2A\"", 0x2A, false},
        {"/H=ffffffffffffffff", UINTPTR_MAX, false},
        {"/H=zz", 0, true},
        {"/H=", 0, true},
        // One digit too many for the handle: no number, not a wrapped one.
        {"/H=1ffffffffffffffff", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The log grows over all the cases, so each case is judged by the difference in its
        // length.
        const size_t boxesBefore = log_.Lines().size();
        ParseCommandLine(c.line, libraryFolder_, ideWnd_);
        // The case before "/H=zz" leaves the largest handle behind, so the 0 expected there shows
        // that an unreadable number clears the handle instead of keeping the old one.
        EXPECT_EQ(ideWnd_.GetHWND(), reinterpret_cast<void*>(c.handle));
        EXPECT_EQ(log_.Lines().size() - boxesBefore, c.reported ? 1u : 0u);
    }
    // Checked once at the end for the three reported cases together, whatever title stands before
    // the tab.
    EXPECT_THAT(log_.Lines(), testing::Each(testing::EndsWith("\t実行引数【 H 】のパラメータが不明です")));
}

TEST_F(HostCommandLineParse, SwitchPWithoutAProcessGoesOn) {
    // The values are the largest signed 32-bit number, a word, a number too long for 64 bits and a
    // negative one. The switch D at the end shows that parsing got past all four.
    ParseCommandLine("-P=2147483647 -P=none -P=99999999999999999999 -P=-1 -D=after", libraryFolder_, ideWnd_);
    EXPECT_EQ(libraryFolder_, "after");
}

} // namespace
