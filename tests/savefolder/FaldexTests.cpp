// The save-folder opener end to end: the real program in a game folder built by the test,
// with the user's folders and the desktop's opener (a recording stand-in) redirected.
#include "BuiltFiles.h"
#include "ChildEnvironment.h"
#include "FileContents.h"
#include "LittleEndianBytes.h"
#include "ProgramLaunch.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One call of the stand-in opener.
struct SOpening {
    // The shell's $#, which does not count the name of the script itself.
    int argumentCount = 0;
    std::string argument;
    // Written by pwd -P, so symbolic links are already resolved.
    std::string workingFolder;
};

// InstallInfo\SaveFolderSetting.ini: "SFSF", uint32 version, uint32 mode, little-endian.
std::string SaveFolderSetting(uint32_t mode, const char* tag = "SFSF", uint32_t version = 0) {
    // Takes exactly four bytes of the tag, which must have that many. The whole record is 4 + 4 +
    // 4 = 12 bytes.
    return std::string(tag, 4) + LittleEndian32Bytes(version) + LittleEndian32Bytes(mode);
}

// A system path (backslashes) of a Linux path, as the program names files in its messages.
std::string SystemForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Gives a test its own root folder with a game folder, user folders and a recording opener. A test
// writes the configuration first, then calls RunFaldex, and only then reads Openings and
// MessageLog, because the run produces both records.
class SavefolderFaldex : public ::testing::Test {
  protected:
    void SetUp() override {
        // Whatever the program starts outlives it; as subreaper this process inherits it
        // and can wait for it, so the record is complete when a test reads it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // With an empty root the paths below would be relative, and the folders would appear in
        // the current directory.
        ASSERT_FALSE(root_.empty());
        for (const char* folder : {"game", "home", "config", "data", "stub"})
            fs::create_directory(root_ / folder);

        // The script must bear the name the program looks up; RunFaldex puts its folder at the
        // front of PATH.
        const fs::path opener = root_ / "stub" / "xdg-open";
        // Appending keeps a second request visible as a second record. A call writes argc, arg and
        // cwd in that order, which Openings relies on. The record's path stands in single quotes,
        // so the root must not contain one.
        WriteFileBytes(opener, "#!/bin/sh\n"
                               "{ printf 'argc=%s\\n' \"$#\"; printf 'arg=%s\\n' \"$1\"; printf 'cwd=%s\\n' "
                               "\"$(pwd -P)\"; } >> '" +
                                   (root_ / "openings.txt").string() + "'\n");
        // The lookup through PATH needs the execute permission.
        fs::permissions(opener, fs::perms::owner_all);
    }
    void WriteIni(const std::string& text) { WriteFileBytes(root_ / "game" / "Orbisk.ini", text); }
    void WriteSetting(const std::string& bytes) {
        WriteFileBytes(root_ / "game" / "InstallInfo" / "SaveFolderSetting.ini", bytes);
    }

    // Runs bin/Faldex in the game folder; its exit code.
    int RunFaldex() {
        const std::string program = BuiltFilePath("Faldex");
        // No test expects -1, so a program that was not built shows up as a failure.
        if (program.empty()) return -1;
        const char* path = std::getenv("PATH");
        // Nothing of this process's environment but the sanitizers' options.
        ChildEnvironment environment;
        environment.LeaveOutInherited("");
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            environment.KeepInherited(name);
        environment.Set("HOME", (root_ / "home").string());
        environment.Set("XDG_CONFIG_HOME", (root_ / "config").string());
        environment.Set("XDG_DATA_HOME", (root_ / "data").string());
        // The stub folder comes first, so its opener is found before an installed one; the rest of
        // PATH stays available to the script.
        environment.Set("PATH", (root_ / "stub").string() + ":" + (path ? path : "/usr/bin:/bin"));
        environment.Set("ORBISK_HEADLESS", "1");
        environment.Set("ORBISK_MSGBOX_LOG", (root_ / "msgbox.log").string());

        // The run starts in the game folder, where WriteIni and WriteSetting put their files.
        const int exitCode = LaunchAndWait({.arguments = {program},
                                            .environment = environment.Entries(),
                                            .workingFolder = (root_ / "game").string()},
                                           std::chrono::minutes(2));
        // Then the opener it started, if any, inherited through the subreaper.
        while (waitpid(-1, nullptr, 0) > 0)
            continue;
        // The loop above normally ends when waitpid finds no child left, so the opener has
        // finished writing by now.
        return exitCode;
    }

    // Only the opener creates the record, so tests that expect no request rely on a missing file
    // reading as empty.
    std::vector<SOpening> Openings() const {
        std::vector<SOpening> openings;
        std::istringstream lines(ReadFileBytes(root_ / "openings.txt"));
        // An argc line starts a new record and the arg and cwd lines fill the latest one. Any line
        // before the first argc line is reported as a failure, since there is no record to fill.
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("argc="))
                openings.push_back({std::stoi(line.substr(5)), {}, {}});
            else if (openings.empty())
                ADD_FAILURE() << "unexpected record line " << line;
            else if (line.starts_with("arg="))
                openings.back().argument = line.substr(4);
            else if (line.starts_with("cwd="))
                openings.back().workingFolder = line.substr(4);
        }
        return openings;
    }

    // Exactly one request, for `folder`, from its parent folder.
    void ExpectOpened(const std::string& folder, const std::string& workingFolder) {
        const std::vector<SOpening> openings = Openings();
        // Must be an assertion, because the lines below index the first element. It leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].argumentCount, 1);
        EXPECT_EQ(openings[0].argument, folder);
        EXPECT_EQ(openings[0].workingFolder, workingFolder);
    }

    std::string MessageLog() const { return ReadFileBytes(root_ / "msgbox.log"); }

    // Must stay declared before root_: members are initialised in the order of declaration, and
    // root_ takes its path from this one.
    TemporaryFolder folder_{"faldex"};
    fs::path root_ = folder_.Path();
};

struct SUserFolderCase {
    const char* name;
    std::string ini;
    // Without a value no setting file is written, which is a case of its own beside the modes.
    std::optional<std::string> setting; // InstallInfo\SaveFolderSetting.ini, when present
    std::string folder;                 // below the test's root: what is created and opened
    std::string workingFolder;          // below the test's root
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const SUserFolderCase& userFolder, std::ostream* out) {
    *out << userFolder.name;
}

// The cases with a wrong tag, a wrong version or a short file all carry mode 1, so a program that
// overlooked the defect would open a folder below data and fail. The short file has 11 of 12
// bytes, and the byte cut off is the zero top byte of the mode. Mode 2 has a separate test,
// because it creates no folder.
const SUserFolderCase kUserFolderCases[] = {
    {"NoSettingFile", "GameName = \"My Game\"\n", std::nullopt, "home/Documents/Veldrane/My Game",
     "home/Documents/Veldrane"},
    {"Mode0Documents", "GameName = \"My Game\"\n", SaveFolderSetting(0), "home/Documents/Veldrane/My Game",
     "home/Documents/Veldrane"},
    {"Mode1ApplicationData", "GameName = \"My Game\"\n", SaveFolderSetting(1), "data/Veldrane/My Game",
     "data/Veldrane"},
    {"Mode3MeansDocuments", "GameName = Game\n", SaveFolderSetting(3), "home/Documents/Veldrane/Game",
     "home/Documents/Veldrane"},
    {"WrongTagMeansDocuments", "GameName = Game\n", SaveFolderSetting(1, "SFSX"),
     "home/Documents/Veldrane/Game", "home/Documents/Veldrane"},
    {"WrongVersionMeansDocuments", "GameName = Game\n", SaveFolderSetting(1, "SFSF", 1),
     "home/Documents/Veldrane/Game", "home/Documents/Veldrane"},
    {"ShortSettingMeansDocuments", "GameName = Game\n", SaveFolderSetting(1).substr(0, 11),
     "home/Documents/Veldrane/Game", "home/Documents/Veldrane"},
    // The folder path keeps its final separator; its parent is Veldrane itself.
    {"EmptyGameName", "GameName = \"\"\n", std::nullopt, "home/Documents/Veldrane/",
     "home/Documents/Veldrane"},
    {"NoGameName", "ViewWidth = 640\n", SaveFolderSetting(1), "data/Veldrane/", "data/Veldrane"},
    {"NestedGameName", "GameName = \"Maker\\Series\\Game\"\n", std::nullopt,
     "home/Documents/Veldrane/Maker/Series/Game", "home/Documents/Veldrane/Maker/Series"},
    // "表示" in code page 932: the second byte of 表 is 0x5C, which is not a separator.
    {"TwoByteNameWithBackslashByte", "GameName = \"\x95\x5C\x8E\xA6\"\n", std::nullopt,
     "home/Documents/Veldrane/\xE8\xA1\xA8\xE7\xA4\xBA", "home/Documents/Veldrane"},
};

// Adds the parameter to the same fixture, so the plain tests and the table share the setup and
// helpers.
class FaldexUserFolder : public SavefolderFaldex, public ::testing::WithParamInterface<SUserFolderCase> {};

TEST_P(FaldexUserFolder, CreatesAndOpensTheUserFolder) {
    const SUserFolderCase& userFolder = GetParam();
    WriteIni(userFolder.ini);
    if (userFolder.setting) WriteSetting(*userFolder.setting);

    // The files must be in place before this call, and the checks below read what it left behind.
    EXPECT_EQ(RunFaldex(), 0);
    EXPECT_TRUE(fs::is_directory(root_ / userFolder.folder));
    ExpectOpened((root_ / userFolder.folder).string(), (root_ / userFolder.workingFolder).string());
    EXPECT_EQ(MessageLog(), "");
}

// The names become parts of test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Savefolder, FaldexUserFolder, ::testing::ValuesIn(kUserFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavefolderFaldex, Mode2OpensTheGameFolderAndCreatesNothing) {
    WriteIni("GameName = Game\n");
    WriteSetting(SaveFolderSetting(2));
    EXPECT_EQ(RunFaldex(), 0);
    // The game folder's parent is the test's root, hence the working folder.
    ExpectOpened((root_ / "game").string(), root_.string());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "Veldrane"));
}

TEST_F(SavefolderFaldex, DocumentsFolderFollowsUserDirs) {
    WriteIni("GameName = Game\n");
    // The file lies in the folder that XDG_CONFIG_HOME names, and $HOME in it must expand to the
    // test's home, not that of the user running the tests.
    WriteFileBytes(root_ / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(RunFaldex(), 0);
    ExpectOpened((root_ / "home/Papers/Veldrane/Game").string(), (root_ / "home/Papers/Veldrane").string());
}

// An unknown word only causes a message: the exit code stays 0 and the folder opens, unlike a bad
// value, which ends the run.
TEST_F(SavefolderFaldex, UnknownWordIsReportedAndTheFolderStillOpens) {
    WriteIni("GameName = Game\nColourDepth\n");
    EXPECT_EQ(RunFaldex(), 0);
    EXPECT_NE(MessageLog().find("ＩＮＩファイルに解析不能な記号【 ColourDepth 】が見つかりました"),
              std::string::npos)
        << MessageLog();
    ExpectOpened((root_ / "home/Documents/Veldrane/Game").string(),
                 (root_ / "home/Documents/Veldrane").string());
}

TEST_F(SavefolderFaldex, MissingConfigurationEndsWithMinusOneAndOpensNothing) {
    // No configuration was written. The program's -1 arrives as 255, because an exit status keeps
    // only the low 8 bits.
    EXPECT_EQ(RunFaldex(), 255);
    // The box has no caption: the log line starts with the tab.
    const std::string iniPath = SystemForm((root_ / "game" / "Orbisk.ini").string());
    // The whole log is compared, so a second message would fail the test as well.
    EXPECT_EQ(MessageLog(), "\t【 " + iniPath + " 】の読み込みに失敗しました\n");
    EXPECT_TRUE(Openings().empty());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
}

TEST_F(SavefolderFaldex, UnparsableConfigurationEndsWithMinusOneAndOpensNothing) {
    // The key is known but its value is not a number; the valid GameName before it must not lead
    // to a folder being created.
    WriteIni("GameName = Game\nViewWidth = abc\n");
    EXPECT_EQ(RunFaldex(), 255);
    const std::string iniPath = SystemForm((root_ / "game" / "Orbisk.ini").string());
    EXPECT_NE(MessageLog().find("【 " + iniPath + " 】解析エラー"), std::string::npos) << MessageLog();
    EXPECT_TRUE(Openings().empty());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
}

TEST_F(SavefolderFaldex, FileInPlaceOfTheFolderIsNotOpened) {
    WriteIni("GameName = Game\n");
    // A plain file already occupies the folder's path. The run must still end with 0, request no
    // opening and leave the file's content unchanged.
    WriteFileBytes(root_ / "home/Documents/Veldrane/Game", "not a folder");
    EXPECT_EQ(RunFaldex(), 0);
    EXPECT_TRUE(Openings().empty());
    EXPECT_EQ(ReadFileBytes(root_ / "home/Documents/Veldrane/Game"), "not a folder");
}

} // namespace
