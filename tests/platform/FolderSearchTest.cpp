// Find-file searches with '*' and '?' over CP932 names.
#include "File.h"

#include "PlatformTestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks wildcard searches that hand out one CP932 name at a time: First takes the pattern and
// gives the first match, Next gives the following ones until it answers false. SearchAll gathers
// such a run into a list, which is compared in order, so matching and sorting are tested together.
// A search that finds nothing has to end up closed and leave the caller's name as it was.
constexpr char kHyoUtf8[] = "\xE8\xA1\xA8"; // 表, CP932 0x95 0x5C
constexpr char kHyoCp932[] = "\x95\x5C";

std::vector<std::string> SearchAll(const std::string& pattern) {
    platform::FolderSearch search;
    std::vector<std::string> names;
    std::string name;
    for (bool found = search.First(pattern, name); found; found = search.Next(name))
        names.push_back(name);
    return names;
}

class PlatformFolderSearch : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Alpha.ykb", "beta.YKB", "gamma.txt", "a1.ykb", "ab.ykb", "noext"})
            folder.WriteFile(std::string("Plugins/") + name, "");
        folder.WriteFile(std::string("Plugins/") + kHyoUtf8 + ".ykb", "");
        // This makes a folder beside the files, which "*.*" has to list too.
        folder.WriteFile(std::string("Plugins/") + kHyoUtf8 + "/inner.txt", "");
    }
    PlatformTestFolder folder;
};

TEST_F(PlatformFolderSearch, MatchesPatterns) {
    const std::string hyo = kHyoCp932;
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    // Names are expected in byte order: 'A' (0x41) before 'a' (0x61), and the two-byte name after
    // the ASCII ones. "*.*" also takes names without a dot, such as noext.
    const Case cases[] = {
        {"*.ykb", {"Alpha.ykb", "a1.ykb", "ab.ykb", "beta.YKB", hyo + ".ykb"}},
        {"A?.YKB", {"a1.ykb", "ab.ykb"}},
        {"?.ykb", {hyo + ".ykb"}}, // one two-byte character is one '?'
        {"*a*.*", {"Alpha.ykb", "a1.ykb", "ab.ykb", "beta.YKB", "gamma.txt"}},
        {"*.*", {"Alpha.ykb", "a1.ykb", "ab.ykb", "beta.YKB", "gamma.txt", "noext", hyo, hyo + ".ykb"}},
        {"GAMMA.TXT", {"gamma.txt"}},
        {"*t", {"gamma.txt", "noext"}},
        {"*.ykb?", {}},
        {"zeta*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(SearchAll(folder.SystemPath("PLUGINS\\" + c.pattern)), c.names);
    }
}

TEST_F(PlatformFolderSearch, FolderWithTrailByte0x5C) {
    // The folder name ends in byte 0x5C right before the real separator, so splitting folder from
    // pattern has to go by characters, not bytes.
    EXPECT_EQ(SearchAll(folder.SystemPath(std::string("plugins\\") + kHyoCp932 + "\\*.TXT")),
              std::vector<std::string>{"inner.txt"});
}

TEST_F(PlatformFolderSearch, FailedSearchesAreClosed) {
    platform::FolderSearch search;
    std::string name = "kept";
    EXPECT_FALSE(search.First(folder.SystemPath("Missing\\*"), name));
    EXPECT_FALSE(search.First(folder.SystemPath("Plugins\\*.none"), name));
    EXPECT_FALSE(search.IsOpen());
    EXPECT_FALSE(search.Next(name));
    EXPECT_EQ(name, "kept");

    ASSERT_TRUE(search.First(folder.SystemPath("Plugins\\gamma.*"), name));
    EXPECT_TRUE(search.IsOpen());
    EXPECT_FALSE(search.Next(name));
    search.Close();
    EXPECT_FALSE(search.IsOpen());
    EXPECT_FALSE(search.Next(name));
}

} // namespace
