// The save-folder opener end to end: the real program in a game folder built by the test,
// with the user's folders and the desktop's opener (a recording stand-in) redirected.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One call of the stand-in opener.
struct SOpening {
    int argumentCount = 0;
    std::string argument;
    std::string workingFolder;
};

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// InstallInfo\SaveFolderSetting.ini: "SFSF", uint32 version, uint32 mode, little-endian.
std::string SaveFolderSetting(uint32_t mode, const char* tag = "SFSF", uint32_t version = 0) {
    std::string bytes(tag, 4);
    for (uint32_t value : {version, mode})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(value >> shift);
    return bytes;
}

// A system path (backslashes) of a Linux path, as the program names files in its messages.
std::string SystemForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

class SavefolderFaldex : public ::testing::Test {
  protected:
    void SetUp() override {
        // Whatever the program starts outlives it; as subreaper this process inherits it
        // and can wait for it, so the record is complete when a test reads it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        std::string pattern = (fs::temp_directory_path() / "faldex-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        for (const char* folder : {"game", "home", "config", "data", "stub"})
            fs::create_directory(root_ / folder);

        const fs::path opener = root_ / "stub" / "xdg-open";
        WriteBytes(opener, "#!/bin/sh\n"
                           "{ printf 'argc=%s\\n' \"$#\"; printf 'arg=%s\\n' \"$1\"; printf 'cwd=%s\\n' "
                           "\"$(pwd -P)\"; } >> '" +
                               (root_ / "openings.txt").string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root_); }

    void WriteIni(const std::string& text) { WriteBytes(root_ / "game" / "Orbisk.ini", text); }
    void WriteSetting(const std::string& bytes) {
        WriteBytes(root_ / "game" / "InstallInfo" / "SaveFolderSetting.ini", bytes);
    }

    // Runs bin/Faldex in the game folder; its exit code.
    int RunFaldex() {
        const char* binFolder = std::getenv("ORBISK_BIN_DIR");
        if (!binFolder) {
            ADD_FAILURE() << "ORBISK_BIN_DIR is not set";
            return -1;
        }
        const std::string program = std::string(binFolder) + "/Faldex";
        const char* path = std::getenv("PATH");
        std::vector<std::string> environment = {
            "HOME=" + (root_ / "home").string(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(),
            "XDG_DATA_HOME=" + (root_ / "data").string(),
            "PATH=" + (root_ / "stub").string() + ":" + (path ? path : "/usr/bin:/bin"),
            "ORBISK_HEADLESS=1",
            "ORBISK_MSGBOX_LOG=" + (root_ / "msgbox.log").string(),
        };
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        std::vector<char*> environmentPointers;
        for (std::string& entry : environment)
            environmentPointers.push_back(entry.data());
        environmentPointers.push_back(nullptr);
        const std::string gameFolder = (root_ / "game").string();

        const pid_t child = fork();
        if (child == 0) {
            char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
            if (chdir(gameFolder.c_str()) == 0)
                execve(program.c_str(), arguments, environmentPointers.data());
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "Faldex could not be run";
            return -1;
        }
        // Then the opener it started, if any, inherited through the subreaper.
        while (waitpid(-1, nullptr, 0) > 0)
            continue;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<SOpening> Openings() const {
        std::vector<SOpening> openings;
        std::istringstream lines(ReadText(root_ / "openings.txt"));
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
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].argumentCount, 1);
        EXPECT_EQ(openings[0].argument, folder);
        EXPECT_EQ(openings[0].workingFolder, workingFolder);
    }

    std::string MessageLog() const { return ReadText(root_ / "msgbox.log"); }

    fs::path root_;
};

struct SUserFolderCase {
    const char* name;
    std::string ini;
    std::optional<std::string> setting; // InstallInfo\SaveFolderSetting.ini, when present
    std::string folder;                 // below the test's root: what is created and opened
    std::string workingFolder;          // below the test's root
};

void PrintTo(const SUserFolderCase& userFolder, std::ostream* out) {
    *out << userFolder.name;
}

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

class FaldexUserFolder : public SavefolderFaldex, public ::testing::WithParamInterface<SUserFolderCase> {};

TEST_P(FaldexUserFolder, CreatesAndOpensTheUserFolder) {
    const SUserFolderCase& userFolder = GetParam();
    WriteIni(userFolder.ini);
    if (userFolder.setting) WriteSetting(*userFolder.setting);

    EXPECT_EQ(RunFaldex(), 0);
    EXPECT_TRUE(fs::is_directory(root_ / userFolder.folder));
    ExpectOpened((root_ / userFolder.folder).string(), (root_ / userFolder.workingFolder).string());
    EXPECT_EQ(MessageLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Savefolder, FaldexUserFolder, ::testing::ValuesIn(kUserFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavefolderFaldex, Mode2OpensTheGameFolderAndCreatesNothing) {
    WriteIni("GameName = Game\n");
    WriteSetting(SaveFolderSetting(2));
    EXPECT_EQ(RunFaldex(), 0);
    ExpectOpened((root_ / "game").string(), root_.string());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "Veldrane"));
}

TEST_F(SavefolderFaldex, DocumentsFolderFollowsUserDirs) {
    WriteIni("GameName = Game\n");
    WriteBytes(root_ / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(RunFaldex(), 0);
    ExpectOpened((root_ / "home/Papers/Veldrane/Game").string(), (root_ / "home/Papers/Veldrane").string());
}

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
    EXPECT_EQ(RunFaldex(), 255);
    // The box has no caption: the log line starts with the tab.
    const std::string iniPath = SystemForm((root_ / "game" / "Orbisk.ini").string());
    EXPECT_EQ(MessageLog(), "\t【 " + iniPath + " 】の読み込みに失敗しました\n");
    EXPECT_TRUE(Openings().empty());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
}

TEST_F(SavefolderFaldex, UnparsableConfigurationEndsWithMinusOneAndOpensNothing) {
    WriteIni("GameName = Game\nViewWidth = abc\n");
    EXPECT_EQ(RunFaldex(), 255);
    const std::string iniPath = SystemForm((root_ / "game" / "Orbisk.ini").string());
    EXPECT_NE(MessageLog().find("【 " + iniPath + " 】解析エラー"), std::string::npos) << MessageLog();
    EXPECT_TRUE(Openings().empty());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Documents" / "Veldrane"));
}

TEST_F(SavefolderFaldex, FileInPlaceOfTheFolderIsNotOpened) {
    WriteIni("GameName = Game\n");
    WriteBytes(root_ / "home/Documents/Veldrane/Game", "not a folder");
    EXPECT_EQ(RunFaldex(), 0);
    EXPECT_TRUE(Openings().empty());
    EXPECT_EQ(ReadText(root_ / "home/Documents/Veldrane/Game"), "not a folder");
}

} // namespace
