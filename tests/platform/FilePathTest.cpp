// System paths <-> Linux paths, CP932 names and the case-insensitive lookup.
#include "FilePath.h"

#include "PlatformTestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Checks the conversion between system paths, with backslashes and CP932, and host paths, with
// slashes and UTF-8. The plain text tests use paths that need not exist, while the fixture builds
// a small tree and compares the names on disk with what ToHostPath finds for a path written in
// another case. The character 表 recurs because a byte-by-byte search for separators would cut it
// in half.
constexpr char kHyoCp932[] = "\x95\x5C"; // 表, whose trail byte is 0x5C
constexpr char kHyoUtf8[] = "\xE8\xA1\xA8";

TEST(PlatformFilePath, ConvertsSeparatorsAndText) {
    EXPECT_EQ(platform::ToHostPath("\\home\\user\\game\\x.ini"), "/home/user/game/x.ini");
    EXPECT_EQ(platform::ToHostPath("data\\x.ini"), "data/x.ini");
    EXPECT_EQ(platform::ToHostPath(std::string("\\nowhere\\") + kHyoCp932 + "\\a"),
              std::string("/nowhere/") + kHyoUtf8 + "/a");
    EXPECT_EQ(platform::ToSystemPath(std::string("/home/") + kHyoUtf8 + "/x.ini"),
              std::string("\\home\\") + kHyoCp932 + "\\x.ini");
    EXPECT_EQ(platform::ToHostPath(""), "");
}

TEST(PlatformFilePath, FindsLastSeparatorSkippingTrailBytes) {
    EXPECT_EQ(platform::FindLastSeparator("a\\b\\c"), 3u);
    EXPECT_EQ(platform::FindLastSeparator("a/b"), 1u);
    // The bytes are d, i, r, backslash, 0x95, 0x5C: a plain byte search would answer 5, but the
    // real separator is at 3.
    EXPECT_EQ(platform::FindLastSeparator(std::string("dir\\") + kHyoCp932), 3u);
    EXPECT_EQ(platform::FindLastSeparator(kHyoCp932), std::string_view::npos);
    EXPECT_EQ(platform::FindLastSeparator(""), std::string_view::npos);
}

class PlatformFilePathLookup : public testing::Test {
  protected:
    void SetUp() override {
        folder.WriteFile("Data/Sub/File.TXT", "x");
        folder.WriteFile(std::string(kHyoUtf8) + "/Readme.TXT", "y");
        // The twins differ in case alone, so these tests need a case-sensitive file system.
        folder.WriteFile("Twin/a.txt", "lower");
        folder.WriteFile("Twin/A.txt", "upper");
    }
    PlatformTestFolder folder;
};

TEST_F(PlatformFilePathLookup, MatchesComponentsIgnoringCase) {
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath("data\\SUB\\file.txt")),
              folder.Path("Data/Sub/File.TXT"));
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath(std::string(kHyoCp932) + "\\README.txt")),
              folder.Path(std::string(kHyoUtf8) + "/Readme.TXT"));
}

TEST_F(PlatformFilePathLookup, KeepsExactNamesAndMissingTails) {
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath("Twin\\A.txt")), folder.Path("Twin/A.txt"));
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath("Twin\\a.txt")), folder.Path("Twin/a.txt"));
    // Neither twin is written this way: the smallest name is taken.
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath("TWIN\\a.TXT")), folder.Path("Twin/A.txt"));
    // A file about to be made: the existing part is matched, the rest kept as written.
    EXPECT_EQ(platform::ToHostPath(folder.SystemPath("DATA\\New\\Sub\\x.txt")),
              folder.Path("Data/New/Sub/x.txt"));
}

TEST_F(PlatformFilePathLookup, RelativePathsStayRelative) {
    std::string previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so both results are stored and compared
    // after the old folder is restored.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::string relative = platform::ToHostPath("DATA\\sub\\FILE.txt");
    std::string dotted = platform::ToHostPath(".\\data\\..\\Data\\sub");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(relative, "Data/Sub/File.TXT");
    // The dot parts are kept as written, not folded away; the real names take their spelling from
    // the disk.
    EXPECT_EQ(dotted, "./Data/../Data/Sub");
}

} // namespace
