// The save-folder setting, the user-folder rule and CPentarPath.
#include "LittleEndianBytes.h"
#include "PentarPath.h"
#include "TempFolderTest.h"
#include "UserFolderRule.h"

#include "File.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Joins the tag and two little-endian 32-bit numbers into one 12-byte record: Setting("SFSF", 0,
// 1) is the four letters, four zero bytes, then 01 00 00 00. The tag is a string_view, so it may
// hold a NUL byte.
std::string Setting(std::string_view tag, int32_t version, int32_t mode) {
    return std::string(tag) + LittleEndian32Bytes(version) + LittleEndian32Bytes(mode);
}

// HOME and the XDG folders point into the test folder; the game lives in "game".
class CommonUserFolder : public TempFolderTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below already use its environment_.
        TempFolderTest::SetUp();
        environment_.Set("HOME", HostPath("home"));
        environment_.Set("XDG_CONFIG_HOME", HostPath("config"));
        environment_.Set("XDG_DATA_HOME", HostPath("data"));
        // Only the game folder is made. The home and data folders stay missing, so a test can tell
        // from their existence whether resolving a user folder created them.
        std::filesystem::create_directories(HostPath("game"));
    }
    void WriteSetting(std::string_view bytes) { WriteBytes("game/InstallInfo/SaveFolderSetting.ini", bytes); }
    // Hands over the game folder with its trailing backslash, which mode 2 is expected to give
    // back unchanged.
    std::string Resolve(std::string_view gameName) {
        return ResolveUserFolder(SystemPath("game") + "\\", gameName);
    }
    std::string Documents(std::string_view rest) {
        return SystemPath("home\\Documents\\Veldrane\\") + std::string(rest);
    }
};

// Each case writes its bytes over the same file and checks both the return value and the output.
// Bytes after the 12-byte record are accepted, while a file even one byte short is refused.
TEST_F(CommonUserFolder, SettingFilesAreCheckedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        // The mode expected after the call. 99 in the refused cases means that the reader must
        // leave the caller's variable untouched.
        uint32_t mode;
    } cases[] = {
        {"mode 0", Setting("SFSF", 0, 0), true, 0},
        {"mode 1", Setting("SFSF", 0, 1), true, 1},
        {"mode 2", Setting("SFSF", 0, 2), true, 2},
        {"bytes after the record", Setting("SFSF", 0, 1) + "extra", true, 1},
        {"mode 3", Setting("SFSF", 0, 3), false, 99},
        {"negative mode", Setting("SFSF", 0, -1), false, 99},
        {"version 1", Setting("SFSF", 1, 0), false, 99},
        {"wrong tag", Setting("SFSX", 0, 0), false, 99},
        {"tag with a NUL", Setting(std::string("SF\0F", 4), 0, 0), false, 99},
        {"11 bytes", Setting("SFSF", 0, 1).substr(0, 11), false, 99},
        {"3 bytes", "SFS", false, 99},
        {"empty", "", false, 99},
    };
    for (const Case& c : cases) {
        WriteSetting(c.bytes);
        // Set anew for each case, so a mode read in an earlier case can't make a later one pass.
        uint32_t mode = 99;
        EXPECT_EQ(ReadSaveFolderSetting(SystemPath("game\\InstallInfo\\SaveFolderSetting.ini"), mode), c.ok)
            << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
    }
}

// A missing file is a success with mode 0, unlike the empty file of the test above, which is
// refused and leaves the mode alone.
TEST_F(CommonUserFolder, NoSettingFileMeansMode0) {
    uint32_t mode = 99;
    EXPECT_TRUE(ReadSaveFolderSetting(SystemPath("game\\InstallInfo\\SaveFolderSetting.ini"), mode));
    EXPECT_EQ(mode, 0u);
}

TEST_F(CommonUserFolder, Mode0IsBelowTheDocumentsFolderAndCreated) {
    EXPECT_EQ(Resolve("Game"), Documents("Game\\"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("home/Documents/Veldrane/Game")));
    // Writing mode 0 explicitly must give the same folder as having no file, which the first call
    // covered.
    WriteSetting(Setting("SFSF", 0, 0));
    EXPECT_EQ(Resolve("Game"), Documents("Game\\"));
}

TEST_F(CommonUserFolder, Mode1IsBelowTheApplicationDataFolder) {
    WriteSetting(Setting("SFSF", 0, 1));
    EXPECT_EQ(Resolve("Game"), SystemPath("data\\Veldrane\\Game\\"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("data/Veldrane/Game")));
    // Choosing the data folder must not leave an unused maker folder below Documents.
    EXPECT_FALSE(std::filesystem::exists(HostPath("home/Documents/Veldrane")));
}

TEST_F(CommonUserFolder, Mode2IsTheGameFolderAndCreatesNothing) {
    WriteSetting(Setting("SFSF", 0, 2));
    EXPECT_EQ(Resolve("Game"), SystemPath("game") + "\\");
    // SetUp only names these two folders in the environment, so either one existing here would
    // mean that Resolve had made it.
    EXPECT_FALSE(std::filesystem::exists(HostPath("home")));
    EXPECT_FALSE(std::filesystem::exists(HostPath("data")));
}

// ReadSaveFolderSetting reports these files as bad, and the rule then falls back to mode 0 instead
// of failing. The records with version 1 or a wrong tag carry mode 1, so a rule that ignored those
// fields would end in the data folder and be noticed.
TEST_F(CommonUserFolder, RefusedSettingFilesCountAsMode0) {
    for (const std::string& bytes : {Setting("SFSF", 0, 3), Setting("SFSF", 1, 1), Setting("XXXX", 0, 1),
                                     Setting("SFSF", 0, 2).substr(0, 10), std::string(5000, '\xFF')}) {
        WriteSetting(bytes);
        EXPECT_EQ(Resolve("Game"), Documents("Game\\"));
    }
}

TEST_F(CommonUserFolder, AnEmptyGameNameGivesTheMakerFolder) {
    // An empty name must not add a second backslash: the result ends in a single one after the
    // maker folder.
    EXPECT_EQ(Resolve(""), Documents(""));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("home/Documents/Veldrane")));
}

TEST_F(CommonUserFolder, GameNamesKeepTwoByteCharactersAndNest) {
    // The first character is the Shift-JIS pair 83 5C, whose second byte equals a backslash. Code
    // that looked for separators byte by byte would split the name there and create the wrong
    // folders.
    EXPECT_EQ(Resolve("\x83\x5C\x83\x74\x83\x67"), Documents("\x83\x5C\x83\x74\x83\x67\\"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("home/Documents/Veldrane/ソフト")));
    // A real backslash does separate folders, and both levels are created.
    EXPECT_EQ(Resolve("Maker\\Game"), Documents("Maker\\Game\\"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("home/Documents/Veldrane/Maker/Game")));
}

TEST_F(CommonUserFolder, WithoutUserFoldersTheCurrentFolderIsTheBase) {
    environment_.Set("HOME", std::nullopt);
    environment_.Set("XDG_DATA_HOME", std::nullopt);
    // The expected path lies directly in the test folder, so this relies on that being the current
    // folder here.
    EXPECT_EQ(Resolve("Game"), SystemPath("Veldrane\\Game\\"));
    // Mode 1 has lost its base folder as well and must end in the same place as mode 0.
    WriteSetting(Setting("SFSF", 0, 1));
    EXPECT_EQ(Resolve("Game"), SystemPath("Veldrane\\Game\\"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("Veldrane/Game")));
}

class CommonPentarPath : public CommonUserFolder {};

// Before Init the getters give empty strings, not null pointers. The screenshot folder is empty
// too, rather than a bare "Screenshot\\".
TEST_F(CommonPentarPath, FoldersAreEmptyUntilInit) {
    CPentarPath path;
    EXPECT_STREQ(path.GetGameFolder(), "");
    EXPECT_STREQ(path.GetModuleFolder(), "");
    EXPECT_STREQ(path.GetUserFolder(), "");
    EXPECT_EQ(path.GetScreenshotFolder(), "");
}

TEST_F(CommonPentarPath, InitSetsEveryFolderWithATrailingBackslash) {
    // Init is given no game folder; it is expected to take the current one, so this has to come
    // before the call.
    std::filesystem::current_path(HostPath("game"));
    WriteSetting(Setting("SFSF", 0, 1));
    CPentarPath path;
    ASSERT_TRUE(path.Init("Game"));
    EXPECT_EQ(path.GetGameFolder(), SystemPath("game\\"));
    std::string program = platform::GetExecutablePath();
    // Keeps everything up to and including the last backslash: for "a\\b\\prog" rfind gives 3, and
    // the first 4 characters are "a\\b\\".
    EXPECT_EQ(path.GetModuleFolder(), program.substr(0, program.rfind('\\') + 1));
    EXPECT_EQ(path.GetUserFolder(), SystemPath("data\\Veldrane\\Game\\"));
    EXPECT_EQ(path.GetScreenshotFolder(), SystemPath("data\\Veldrane\\Game\\Screenshot\\"));
}

TEST_F(CommonPentarPath, Mode2UsesTheGameFolder) {
    std::filesystem::current_path(HostPath("game"));
    WriteSetting(Setting("SFSF", 0, 2));
    CPentarPath path;
    ASSERT_TRUE(path.Init("Game"));
    EXPECT_STREQ(path.GetUserFolder(), path.GetGameFolder());
}

TEST_F(CommonPentarPath, AGameNameThatLeavesTheMakersFolderIsRefusedAndMakesNothing) {
    std::filesystem::current_path(HostPath("game"));
    // From home/Documents/Veldrane the first name would climb to home/Escaped and the second to
    // home/Documents/Escaped, the two places checked after the loop. The third starts at a root.
    for (const char* name : {"..\\..\\Escaped", "../Escaped", "\\Escaped"}) {
        SCOPED_TRACE(name);
        CPentarPath path;
        EXPECT_FALSE(path.Init(name));
        // A refused Init must leave the user folder empty, not half set.
        EXPECT_STREQ(path.GetUserFolder(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(HostPath("home/Escaped")));
    EXPECT_FALSE(std::filesystem::exists(HostPath("home/Documents/Escaped")));
    // A subfolder of the maker's folder is a game name like any other.
    CPentarPath path;
    ASSERT_TRUE(path.Init("Series\\Game"));
    EXPECT_EQ(path.GetUserFolder(), Documents("Series\\Game\\"));
}

} // namespace
