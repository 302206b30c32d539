// The documents and application-data folders from HOME and the XDG settings.
#include "UserFolders.h"

#include "PlatformTestFolder.h"
#include "ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks how GetDocumentsFolder and GetApplicationDataFolder derive their answers from HOME, the
// two XDG variables and user-dirs.dirs. The fixture points the variables at a scratch folder, and
// tests override them with local ScopedEnvironment objects, which end before the fixture's own.
// Expected paths are mostly written in Linux form and passed through System, since the functions
// answer in system form.
class PlatformUserFolders : public testing::Test {
  protected:
    std::string System(const std::string& hostPath) const { return platform::ToSystemPath(hostPath); }

    // Declared first because the initializers below call folder.Path, and members are built in
    // declaration order.
    PlatformTestFolder folder;
    ScopedEnvironment home{"HOME", folder.Path("home")};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config")};
    ScopedEnvironment data{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(PlatformUserFolders, DocumentsFromUserDirs) {
    const std::string homePath = folder.Path("home");
    struct Case {
        const char* file; // content of user-dirs.dirs, or null for no file
        std::string expected;
    };
    // Of two entries the last wins, leading blanks are skipped and a trailing slash is dropped. A
    // relative path, $HOME alone, another variable or a missing closing quote falls back to
    // Documents below HOME.
    const Case cases[] = {
        {nullptr, homePath + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", homePath + "/Papers"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", homePath + "/B"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", homePath + "/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\xE6\x96\x87\xE6\x9B\xB8\"\n",
         homePath + "/\xE6\x96\x87\xE6\x9B\xB8"}, // 文書
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", homePath + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", homePath + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$USER/docs\"\n", homePath + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", homePath + "/Documents"},
        {"#XDG_DOCUMENTS_DIR=\"/commented\"\n", homePath + "/Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Clears the file of the case before; otherwise the null case would still read an entry.
        std::filesystem::remove_all(folder.Path("config"));
        if (c.file) folder.WriteFile("config/user-dirs.dirs", c.file);
        EXPECT_EQ(platform::GetDocumentsFolder(), System(c.expected));
    }
}

TEST_F(PlatformUserFolders, ConfigFolderDefaultsToHome) {
    ScopedEnvironment noConfig{"XDG_CONFIG_HOME", std::nullopt};
    folder.WriteFile("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(platform::GetDocumentsFolder(), System(folder.Path("home/Docs")));
    // A relative XDG_CONFIG_HOME counts as unset, so the file below home/.config is found again.
    ScopedEnvironment relativeConfig{"XDG_CONFIG_HOME", "relative"};
    EXPECT_EQ(platform::GetDocumentsFolder(), System(folder.Path("home/Docs")));
}

TEST_F(PlatformUserFolders, ApplicationData) {
    EXPECT_EQ(platform::GetApplicationDataFolder(), System(folder.Path("home/.local/share")));
    ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.Path("data/")};
    EXPECT_EQ(platform::GetApplicationDataFolder(), System(folder.Path("data")));
}

TEST_F(PlatformUserFolders, HomeWithTrailingSlashesGivesSingleSeparators) {
    ScopedEnvironment slashedHome{"HOME", folder.Path("home") + "//"};
    EXPECT_EQ(platform::GetDocumentsFolder(), System(folder.Path("home/Documents")));
    EXPECT_EQ(platform::GetApplicationDataFolder(), System(folder.Path("home/.local/share")));
    // The root is the one HOME whose slash is also the separator: joining must give "/Documents",
    // not "//Documents".
    ScopedEnvironment rootHome{"HOME", "/"};
    ScopedEnvironment noConfig{"XDG_CONFIG_HOME", std::nullopt};
    EXPECT_EQ(platform::GetDocumentsFolder(), "\\Documents");
    EXPECT_EQ(platform::GetApplicationDataFolder(), "\\.local\\share");
}

TEST_F(PlatformUserFolders, EmptyWithoutHome) {
    // Without HOME the answer is empty, not a path relative to the working directory, although
    // XDG_CONFIG_HOME is still set.
    ScopedEnvironment noHome{"HOME", std::nullopt};
    EXPECT_EQ(platform::GetDocumentsFolder(), "");
    EXPECT_EQ(platform::GetApplicationDataFolder(), "");
}

TEST_F(PlatformUserFolders, CreatesNothing) {
    platform::GetDocumentsFolder();
    platform::GetApplicationDataFolder();
    // Both default answers lie below home, so its absence shows that neither call made its folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("home")));
}

} // namespace
