// Folder queries, recursive creation, the find-file search and the user's folders.
#include "Folders.h"
#include "FindFile.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class CommonFolders : public TempFolderTest {};

TEST_F(CommonFolders, IsDirectoryAndIsFileTellEntriesApart) {
    WriteBytes("dir/file.txt", "x");
    EXPECT_TRUE(IsDirectory(SystemPath("dir")));
    EXPECT_FALSE(IsFile(SystemPath("dir")));
    EXPECT_TRUE(IsFile(SystemPath("dir/file.txt")));
    EXPECT_FALSE(IsDirectory(SystemPath("dir/file.txt")));
    // The test's folder is the current folder, so a bare relative path finds the entry made above.
    EXPECT_TRUE(IsFile("DIR\\FILE.TXT")); // relative, found ignoring case
    EXPECT_FALSE(IsFile(SystemPath("missing")));
    EXPECT_FALSE(IsDirectory(SystemPath("missing")));
}

// Levels that exist already are no error, so the call can be repeated, and a trailing backslash
// adds no empty level. The root alone succeeds, as there is nothing to make.
TEST_F(CommonFolders, CreateDirectoryRecursiveMakesEveryLevel) {
    EXPECT_TRUE(CreateDirectoryRecursive(SystemPath("a\\b\\c")));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(SystemPath("a\\b\\c"))); // already there
    EXPECT_TRUE(CreateDirectoryRecursive("rel\\x\\"));            // relative, trailing backslash
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("rel/x")));
    EXPECT_TRUE(CreateDirectoryRecursive("\\"));
}

// A file standing where a parent folder is needed can't be passed through, and an empty path names
// no folder at all.
TEST_F(CommonFolders, CreateDirectoryRecursiveFailsBelowAFile) {
    WriteBytes("file.txt", "x");
    EXPECT_FALSE(CreateDirectoryRecursive(SystemPath("file.txt\\sub\\deeper")));
    EXPECT_FALSE(CreateDirectoryRecursive(""));
}

TEST_F(CommonFolders, TwoByteNamesEndingIn5CAreOneFolder) {
    // ソ (83 5C) then 表 (95 5C): each a single folder level, never split at the 5C byte.
    EXPECT_TRUE(CreateDirectoryRecursive("\x83\x5C\\\x95\x5C"));
    // The host's folder names are UTF-8, so the CP932 bytes must have been converted one whole
    // character at a time.
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("ソ/表")));
}

TEST_F(CommonFolders, FindFileListsMatchingEntries) {
    WriteBytes("plug/a.ykb", "");
    WriteBytes("plug/B.YKB", "");
    WriteBytes("plug/c.txt", "");
    CFindFile find;
    std::string name;
    // Before any FindFirst there is no search to go on with, and the call simply fails.
    EXPECT_FALSE(find.FindNext(name));
    std::vector<std::string> found;
    // FindFirst already delivers the first name, so the loop stores it before asking for the next.
    for (bool more = find.FindFirst(SystemPath("plug\\*.ykb"), name); more; more = find.FindNext(name))
        found.push_back(name);
    // The order of a folder listing isn't fixed, so the names are sorted; capitals come before
    // small letters in byte order, which puts B.YKB first.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"B.YKB", "a.ykb"}));
    EXPECT_FALSE(find.FindNext(name));
    EXPECT_FALSE(find.FindFirst(SystemPath("plug\\*.dll"), name));
    // One object can start a new search after a finished or failed one. Close then drops it, and
    // FindNext fails as it did at the start.
    ASSERT_TRUE(find.FindFirst(SystemPath("plug\\c.*"), name));
    find.Close();
    EXPECT_FALSE(find.FindNext(name));
}

TEST_F(CommonFolders, CurrentFolderHasNoTrailingBackslashExceptAtTheRoot) {
    EXPECT_EQ(GetCurrentFolder(), SystemPath(""));
    // At the root the backslash is the whole path and has to stay.
    std::filesystem::current_path("/");
    EXPECT_EQ(GetCurrentFolder(), "\\");
}

// The documents folder is HOME with Documents added. The application data folder follows
// XDG_DATA_HOME and not XDG_CONFIG_HOME, which is set to a different folder to tell the two apart.
// The slash at the end of "data/" is dropped from the result.
TEST_F(CommonFolders, UserFoldersComeFromTheEnvironmentAndAreCreated) {
    environment_.Set("HOME", HostPath("home"));
    environment_.Set("XDG_CONFIG_HOME", HostPath("config"));
    environment_.Set("XDG_DATA_HOME", HostPath("data/"));
    EXPECT_EQ(GetMyDocumentsFolder(), SystemPath("home\\Documents"));
    EXPECT_EQ(GetAppDataFolder(), SystemPath("data"));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("home/Documents")));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("data")));
}

TEST_F(CommonFolders, UserFoldersFallBackToTheCurrentFolder) {
    // nullopt stands for a variable that isn't set at all.
    environment_.Set("HOME", std::nullopt);
    environment_.Set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(GetMyDocumentsFolder(), SystemPath(""));
    EXPECT_EQ(GetAppDataFolder(), SystemPath(""));

    // Folders that cannot be made (below a file) count as missing too.
    WriteBytes("blocker", "x");
    // "blocker" is a file, so nothing can be created below it. XDG_CONFIG_HOME names a usable
    // folder, yet it isn't taken as a substitute.
    environment_.Set("HOME", HostPath("blocker/home"));
    environment_.Set("XDG_CONFIG_HOME", HostPath("config"));
    environment_.Set("XDG_DATA_HOME", HostPath("blocker/data"));
    EXPECT_EQ(GetMyDocumentsFolder(), SystemPath(""));
    EXPECT_EQ(GetAppDataFolder(), SystemPath(""));
}

} // namespace
