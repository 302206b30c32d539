// CIniFile: the configuration grammar, includes, and the messages for bad files.
#include "IniFile.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// GoogleTest builds a new fixture for every test, so ini_ starts from its defaults each time.
// LoadText writes the text as Orbisk.ini and loads it by its relative name, which is the name the
// messages quote. Messages and LoadDLL collect what a load has shown and listed, so that a test
// can compare them whole.
class CommonIniFile : public TempFolderTest {
  protected:
    bool LoadText(std::string_view text) {
        WriteBytes("Orbisk.ini", text);
        return ini_.Load("Orbisk.ini");
    }
    // The text of every box shown (the caption is never set here).
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const std::string& line : MessageBoxLines()) {
            // A box line is caption, tab, text; with no caption the tab comes first and is cut
            // off.
            EXPECT_TRUE(line.starts_with('\t')) << line;
            texts.push_back(line.substr(1));
        }
        return texts;
    }
    std::vector<std::string> LoadDLL() {
        std::vector<std::string> entries;
        // GetLoadDLL returns null past the last entry, which ends the loop.
        for (int32_t i = 0; ini_.GetLoadDLL(i); ++i)
            entries.push_back(ini_.GetLoadDLL(i));
        return entries;
    }

    CIniFile ini_;
};

using Texts = std::vector<std::string>;

// Both comment forms and blank lines are skipped without a message. The values below are thus the
// ones a program gets when the file says nothing, and an index outside the list gives null, a
// negative one included.
TEST_F(CommonIniFile, CommentsAndBlanksLeaveEveryDefault) {
    ASSERT_TRUE(LoadText("// nothing here\n; nor here\n\n   \n"));
    EXPECT_EQ(ini_.GetIniFileVersion(), 1);
    EXPECT_EQ(ini_.GetViewWidth(), 800);
    EXPECT_EQ(ini_.GetViewHeight(), 600);
    EXPECT_STREQ(ini_.GetGameName(), "");
    EXPECT_STREQ(ini_.GetRegName(), "");
    EXPECT_STREQ(ini_.GetCodeName(), "code.qvb");
    EXPECT_STREQ(ini_.GetMainVM(), "Quennic");
    EXPECT_STREQ(ini_.GetDLLFolder(), "DLL");
    EXPECT_STREQ(ini_.GetSaveFolder(), "SaveData");
    EXPECT_EQ(ini_.GetBootName(), "DrumalMutex");
    EXPECT_FALSE(ini_.GetUseJoypad());
    EXPECT_EQ(ini_.GetMainSurfaceBpp(), 32);
    EXPECT_EQ(ini_.GetDefaultVolumeRate(), 100);
    EXPECT_TRUE(ini_.GetVolumeValancer().empty());
    EXPECT_EQ(ini_.GetLoadDLL(0), nullptr);
    EXPECT_EQ(ini_.GetLoadDLL(-1), nullptr);
    EXPECT_EQ(Messages(), Texts{});
}

// Line ends don't separate settings: two keys may share a line, with or without spaces around the
// sign. Values may be quoted or bare, and a number may be quoted too.
TEST_F(CommonIniFile, ReadsEveryKey) {
    ASSERT_TRUE(LoadText("IniFileVersion = 2\n"
                         "ViewWidth = 1024 ViewHeight=768\n"
                         "GameName = \"My Game\"\n"
                         "RegName = Reg2\n"
                         "CodeName = \"game.qvb\"\n"
                         "BootName = Boot\n"
                         "MainVM = Other\n"
                         "DLL = \"Lib\"\n"
                         "SaveFolder = \"Saves\"\n"
                         "UseJoypad = true\n"
                         "MainSurfaceBpp = 16\n"
                         "DefaultVolumeRate = \"80\"\n"
                         "MsgSkipName = skip ShowSoundSettingMenu = 1\n"
                         "VolumeValancer[1] = \"SE\", -20\n"
                         "LoadDLL = { \"Tamsel.dll\", Lorrow }\n"));
    EXPECT_EQ(ini_.GetIniFileVersion(), 2);
    EXPECT_EQ(ini_.GetViewWidth(), 1024);
    EXPECT_EQ(ini_.GetViewHeight(), 768);
    EXPECT_STREQ(ini_.GetGameName(), "My Game");
    EXPECT_STREQ(ini_.GetRegName(), "Reg2");
    EXPECT_STREQ(ini_.GetCodeName(), "game.qvb");
    EXPECT_EQ(ini_.GetBootName(), "Boot");
    // MainVM is accepted without a message, but its value isn't taken: the getter still gives the
    // default.
    EXPECT_STREQ(ini_.GetMainVM(), "Quennic");
    EXPECT_STREQ(ini_.GetDLLFolder(), "Lib");
    EXPECT_STREQ(ini_.GetSaveFolder(), "Saves");
    EXPECT_TRUE(ini_.GetUseJoypad());
    EXPECT_EQ(ini_.GetMainSurfaceBpp(), 16);
    EXPECT_EQ(ini_.GetDefaultVolumeRate(), 80);
    // Setting only index 1 makes a list of two, with an empty entry at 0.
    ASSERT_EQ(ini_.GetVolumeValancer().size(), 2u);
    EXPECT_EQ(ini_.GetVolumeValancer()[1].name, "SE");
    EXPECT_EQ(ini_.GetVolumeValancer()[1].volume, -20);
    EXPECT_EQ(LoadDLL(), (std::vector<std::string>{"Tamsel.dll", "Lorrow"}));
    EXPECT_EQ(ini_.GetLoadDLL(2), nullptr);
    // MsgSkipName and ShowSoundSettingMenu are known keys as well: neither they nor their values
    // are reported.
    EXPECT_EQ(Messages(), Texts{});
}

TEST_F(CommonIniFile, TwoByteTextIsKeptByteForByte) {
    // "ソフト表示": both ソ (83 5C) and 表 (95 5C) end in a byte that is a backslash on its own.
    const std::string name = "\x83\x5C\x83\x74\x83\x67\x95\x5C\x8E\xA6";
    // The name is tried inside quotes, where the 5C byte must not act on the closing quote, and a
    // comment holds ソ too. The last line needs no line feed after its closing quote.
    ASSERT_TRUE(LoadText("GameName = \"" + name + "\" ; \x83\x5C comment\nRegName = \"" + name + " 2\""));
    EXPECT_EQ(ini_.GetGameName(), name);
    EXPECT_EQ(ini_.GetRegName(), name + " 2");
}

// A bare value is one word. The parser then expects a key, reports "Big" and "Game" as unknown and
// goes on, so the load succeeds and ViewWidth is still read.
TEST_F(CommonIniFile, UnquotedWordsAfterTheFirstAreReportedAsUnknownKeys) {
    ASSERT_TRUE(LoadText("GameName = My Big Game\nViewWidth = 640"));
    EXPECT_STREQ(ini_.GetGameName(), "My");
    EXPECT_EQ(ini_.GetViewWidth(), 640);
    EXPECT_EQ(Messages(), (Texts{"ＩＮＩファイルに解析不能な記号【 Big 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 Game 】が見つかりました"}));
}

// An unknown key isn't skipped along with its value: the sign and the value are met as keys in
// their turn, which gives three messages a line. None of them fails the load.
TEST_F(CommonIniFile, AnUnknownKeyReportsEachOfItsTokens) {
    ASSERT_TRUE(LoadText("Foo = 1\nviewwidth = 2"));
    EXPECT_EQ(ini_.GetViewWidth(), 800); // keys are case-sensitive
    EXPECT_EQ(Messages(), (Texts{"ＩＮＩファイルに解析不能な記号【 Foo 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 = 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 1 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 viewwidth 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 = 】が見つかりました",
                                 "ＩＮＩファイルに解析不能な記号【 2 】が見つかりました"}));
}

// The comparison is exact, so a space inside the quotes already makes the value false. Each value
// gets its own CIniFile, so that no earlier result can hide a wrong one.
TEST_F(CommonIniFile, UseJoypadIsTrueOnlyForLowerCaseTrue) {
    for (const char* value : {"TRUE", "True", "1", "\"true \""}) {
        CIniFile ini;
        WriteBytes("joy.ini", std::string("UseJoypad = ") + value);
        ASSERT_TRUE(ini.Load("joy.ini"));
        EXPECT_FALSE(ini.GetUseJoypad()) << value;
    }
    ASSERT_TRUE(LoadText("UseJoypad = \"true\""));
    EXPECT_TRUE(ini_.GetUseJoypad());
}

// Index 3 makes the list four long, and index 0 then fills a place that exists. The negative index
// and those from 65536 up are passed over without failing the load, so a typing error can't demand
// a huge list. A volume that isn't given, or an entry never named, reads as -1.
TEST_F(CommonIniFile, VolumeValancerGrowsTheListWithEmptyEntries) {
    ASSERT_TRUE(LoadText("VolumeValancer[3] = BGM\nVolumeValancer[-1] = X, 5\nVolumeValancer[0] = Voice, 70\n"
                         "VolumeValancer[65536] = Huge\nVolumeValancer[2147483647] = Huge"));
    const auto& list = ini_.GetVolumeValancer();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Voice");
    EXPECT_EQ(list[0].volume, 70);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(list[i].name, "");
        EXPECT_EQ(list[i].volume, -1);
    }
    EXPECT_EQ(list[3].name, "BGM");
    EXPECT_EQ(list[3].volume, -1);
}

// Each LoadDLL adds to the list instead of replacing it. The end of the file also closes a list,
// so the last one loads without its brace.
TEST_F(CommonIniFile, LoadDLLListsAcceptEmptyTrailingCommaAndRepeats) {
    ASSERT_TRUE(LoadText("LoadDLL = {}\nLoadDLL = { a, }\nLoadDLL = { b, \"c d\" }\nLoadDLL={e,f"));
    EXPECT_EQ(LoadDLL(), (std::vector<std::string>{"a", "b", "c d", "e", "f"}));
    EXPECT_EQ(Messages(), Texts{});
}

// The entry before the missing comma is already stored and stays, while everything after the fault
// is left unread, GameName included. The doubled backslash stands for the line feed inside the
// message.
TEST_F(CommonIniFile, ALoadDLLEntryWithoutCommaFailsTheLoad) {
    EXPECT_FALSE(LoadText("LoadDLL = { a b }\nGameName = late"));
    EXPECT_EQ(LoadDLL(), std::vector<std::string>{"a"});
    EXPECT_STREQ(ini_.GetGameName(), "");
    EXPECT_EQ(Messages(), Texts{"ＩＮＩファイル【 Orbisk.ini 】\\n【 b 】の後に【 , 】がありません"});
}

// Each line fails the load with one message; values read before it stay.
TEST_F(CommonIniFile, BadFilesFailWithTheirMessage) {
    // The two texts tell where reading stopped: the first when a known key is followed by
    // something that doesn't fit it, the second when the text where the next key should start
    // can't be read.
    const std::string grammar = "【 Orbisk.ini 】解析エラー";
    const std::string parse = "【 Orbisk.ini 】の解析に失敗しました";
    // 16384 characters are more than one quoted text may hold; it is tried both as a value and in
    // the place of a key.
    const std::string tooLong(16384, 'x');
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"ViewWidth = abc", grammar},
        {"ViewWidth 1024", grammar},
        {"ViewWidth =", grammar},
        {"GameName =", grammar},
        {"GameName = #", grammar},
        {"GameName = \"" + tooLong + "\"", grammar},
        {"UseJoypad true", grammar},
        {"VolumeValancer = BGM", grammar},
        {"VolumeValancer[x] = BGM", grammar},
        {"VolumeValancer[1 = BGM", grammar},
        {"VolumeValancer[1] BGM", grammar},
        {"VolumeValancer[1] = BGM, loud", grammar},
        {"LoadDLL { a }", grammar},
        {"LoadDLL = a", grammar},
        {"LoadDLL = { a, # }", grammar},
        {"Game_Name = x", parse},
        {"GameName = x ; last line without line feed", parse},
        {"\"" + tooLong + "\"", parse},
        {"GameName = \"unclosed", grammar},
        {"#", parse},
    };
    // The RegName line in front of each case shows that a failed load keeps what it had read.
    for (const Case& c : cases) {
        CIniFile ini;
        WriteBytes("Orbisk.ini", "RegName = first\n" + c.text);
        size_t before = MessageBoxLines().size();
        EXPECT_FALSE(ini.Load("Orbisk.ini")) << c.text.substr(0, 40);
        std::vector<std::string> lines = MessageBoxLines();
        ASSERT_GT(lines.size(), before) << c.text.substr(0, 40);
        // Only the last box is compared, since a case may report an unknown word before it fails.
        EXPECT_EQ(lines.back(), "\t" + c.message) << c.text.substr(0, 40);
        EXPECT_STREQ(ini.GetRegName(), "first");
    }
}

// A // comment may end with the file, whereas a ; comment needs its line feed, as the failing case
// above shows.
TEST_F(CommonIniFile, SlashCommentOnTheLastLineLoads) {
    EXPECT_TRUE(LoadText("GameName = x // last line without line feed"));
    EXPECT_STREQ(ini_.GetGameName(), "x");
}

// A file of no bytes gives the same message as one that isn't there.
TEST_F(CommonIniFile, EmptyOrMissingFilesAreReadFailures) {
    WriteBytes("empty.ini", "");
    EXPECT_FALSE(ini_.Load("empty.ini"));
    EXPECT_FALSE(ini_.Load("missing.ini"));
    EXPECT_EQ(Messages(), (Texts{"【 empty.ini 】の読み込みに失敗しました",
                                 "【 missing.ini 】の読み込みに失敗しました"}));
}

// An entry ending in .inc or .inn is read as a further configuration file on the spot and isn't
// listed itself. Its keys take effect and its entries land between those around it, so FromInclude
// comes before Last. A missing .inn file is passed over without a message.
TEST_F(CommonIniFile, IncludesAreFoundByExtensionInAnyCase) {
    WriteBytes("sub/Common.inc", "GameName = \"Included\"\nLoadDLL = { FromInclude }");
    WriteBytes("Extra.INN", "RegName = \"Optional\"");
    ASSERT_TRUE(LoadText("LoadDLL = { First, \"SUB\\COMMON.INC\", \"Extra.INN\", \"Missing.Inn\", Last }"));
    EXPECT_STREQ(ini_.GetGameName(), "Included");
    EXPECT_STREQ(ini_.GetRegName(), "Optional");
    EXPECT_EQ(LoadDLL(), (std::vector<std::string>{"First", "FromInclude", "Last"}));
    EXPECT_EQ(Messages(), Texts{});
}

// Two files are called b.inc, and the name shows which was read: the one in the current folder,
// not the one beside a.inc that includes it.
TEST_F(CommonIniFile, IncludedPathsAreRelativeToTheCurrentFolder) {
    WriteBytes("sub/a.inc", "LoadDLL = { \"b.inc\" }");
    WriteBytes("b.inc", "GameName = FromTop");
    WriteBytes("sub/b.inc", "GameName = FromSub");
    ASSERT_TRUE(LoadText("LoadDLL = { \"sub\\a.inc\" }"));
    EXPECT_STREQ(ini_.GetGameName(), "FromTop");
}

// A missing .inc file is an error, unlike a missing .inn, but an .inn that exists must still
// parse. The including file adds no message of its own, and "After" isn't reached, so the list
// stays empty.
TEST_F(CommonIniFile, AFailingIncludeFailsTheLoadWithItsOwnMessageOnly) {
    EXPECT_FALSE(LoadText("LoadDLL = { \"none.inc\", After }"));
    WriteBytes("bad.inn", "ViewWidth = wide");
    CIniFile second;
    WriteBytes("second.ini", "LoadDLL = { \"bad.inn\" }");
    EXPECT_FALSE(second.Load("second.ini"));
    EXPECT_EQ(LoadDLL(), std::vector<std::string>{});
    EXPECT_EQ(Messages(), (Texts{"【 none.inc 】の読み込みに失敗しました", "【 bad.inn 】解析エラー"}));
}

// One file includes itself and two include each other. Each load must end with a single message
// naming the include at which it gave up; the files further out only pass the failure on.
TEST_F(CommonIniFile, IncludeCyclesStopWithAMessage) {
    WriteBytes("self.inc", "LoadDLL = { \"self.inc\" }");
    WriteBytes("ping.inc", "LoadDLL = { \"pong.inc\" }");
    WriteBytes("pong.inc", "LoadDLL = { \"ping.inc\" }");
    EXPECT_FALSE(LoadText("LoadDLL = { \"self.inc\" }"));
    CIniFile second;
    WriteBytes("second.ini", "LoadDLL = { \"ping.inc\" }");
    EXPECT_FALSE(second.Load("second.ini"));
    EXPECT_EQ(Messages(),
              (Texts{"【 self.inc 】の解析に失敗しました", "【 ping.inc 】の解析に失敗しました"}));
}

// Each file includes the next number and the last one sets the name. Orbisk.ini doesn't count as a
// level: 1.inc is the first, so exactly kMaxIncludeDepth includes are nested here.
TEST_F(CommonIniFile, NestingUpToTheLimitLoads) {
    for (int level = 1; level <= CIniFile::kMaxIncludeDepth; ++level) {
        std::string next = level < CIniFile::kMaxIncludeDepth
                               ? "LoadDLL = { \"" + std::to_string(level + 1) + ".inc\" }"
                               : "GameName = Deepest";
        WriteBytes(std::to_string(level) + ".inc", next);
    }
    ASSERT_TRUE(LoadText("LoadDLL = { \"1.inc\" }"));
    EXPECT_STREQ(ini_.GetGameName(), "Deepest");
}

// Truncations of a good file and random bytes: a load either succeeds or reports why,
// and never reads outside the data (the sanitizer build checks that).
TEST_F(CommonIniFile, TruncatedAndGarbageFilesFailCleanly) {
    const std::string good = "GameName = \"\x83\x5C\x83\x74\x83\x67\" ; name\nViewWidth = 1024\n"
                             "VolumeValancer[2] = \"BGM\", 80\nLoadDLL = { \"Tamsel.dll\", Lorrow, }\n";
    std::vector<std::string> inputs;
    // Every shorter beginning of the good text is tried, from one byte up; the empty file has its
    // own test.
    for (size_t length = 1; length < good.size(); ++length)
        inputs.push_back(good.substr(0, length));
    // The fixed seed gives the same bytes on every run, so a failing input can be produced again.
    std::mt19937 random(1234);
    // The largest size is longer than the 16384 characters that are too many for one text.
    for (size_t size : {1, 2, 7, 64, 1000, 20000}) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        inputs.push_back(bytes);
        // The same bytes drawn from the grammar's own alphabet reach deeper.
        const char alphabet[] = "LoadDLL={,}[]\" ;/\nGameName VolumeValancer 1-.\x83\x5C";
        // The - 1 leaves out the literal's closing NUL, so only the listed characters are drawn.
        for (char& byte : bytes)
            byte = alphabet[random() % (sizeof alphabet - 1)];
        inputs.push_back(bytes);
    }
    for (const std::string& input : inputs) {
        CIniFile ini;
        WriteBytes("garbage.ini", input);
        // Boxes pile up over all inputs, so the count is taken before each load; a failure must
        // add at least one.
        size_t before = MessageBoxLines().size();
        // Cut or random text may happen to be valid, so a successful load is accepted; only a
        // silent failure is an error.
        if (!ini.Load("garbage.ini")) {
            EXPECT_GT(MessageBoxLines().size(), before);
        }
    }
}

} // namespace
