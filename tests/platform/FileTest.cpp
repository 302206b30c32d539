// Reading, atomic writing and folder queries by system path.
#include "File.h"

#include "FileSizeLimit.h"
#include "PlatformTestFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks whole-file reads, replacing writes and folder queries in a temporary folder that starts
// with one 11-byte file, Save.dat. Writes go through FileWriter, where the old content stays in
// place until Commit succeeds, or through WriteWholeFile in a single call. The tests of failed
// writes look at the old content and at the folder listing, so a leftover temporary file is
// noticed as well as a damaged target. Paths are given in system form, often in another case than
// on disk.
class PlatformFile : public testing::Test {
  protected:
    void SetUp() override { folder.WriteFile("Save.dat", "old content"); }

    // Nothing but the given names is left in the folder (no temporary files).
    void ExpectOnlyEntries(std::vector<std::string> expected) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // The directory iterator promises no order, so both lists are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }

    PlatformTestFolder folder;
};

TEST_F(PlatformFile, CommitReplacesTheWholeFile) {
    platform::FileWriter writer;
    // This has to resolve to the existing Save.dat; a second file under the new spelling would
    // show in the listing below.
    ASSERT_TRUE(writer.Open(folder.SystemPath("SAVE.DAT")));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_EQ(folder.ReadFile("Save.dat"), "old content"); // untouched until the commit
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(folder.ReadFile("Save.dat"), "new");
    ExpectOnlyEntries({"Save.dat"});
}

TEST_F(PlatformFile, ReplacedFileKeepsItsPermissions) {
    // 0600 is narrower than what a new file gets under the usual umask, so a replacement that did
    // not take over the old mode would show.
    ASSERT_EQ(chmod(folder.Path("Save.dat").c_str(), 0600), 0);
    ASSERT_TRUE(platform::WriteWholeFile(folder.SystemPath("Save.dat"), "x", 1));
    struct stat info;
    ASSERT_EQ(stat(folder.Path("Save.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlatformFile, AbandonedWriteKeepsTheOldFile) {
    {
        // The scope ends without Commit or Abandon, so the destructor alone has to discard the
        // partial write.
        platform::FileWriter destroyed;
        ASSERT_TRUE(destroyed.Open(folder.SystemPath("Save.dat")));
        ASSERT_TRUE(destroyed.Write("partial", 7));
    }
    platform::FileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(folder.SystemPath("Save.dat")));
    ASSERT_TRUE(abandoned.Write("partial", 7));
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.Commit());
    EXPECT_EQ(folder.ReadFile("Save.dat"), "old content");
    ExpectOnlyEntries({"Save.dat"});
}

TEST_F(PlatformFile, FailedWriteKeepsTheOldFile) {
    platform::FileWriter writer;
    // The results are kept outside the scope of the limit and checked after it ends, so the test's
    // own reporting does not run under it.
    bool opened = false, wrote = false, committed = false;
    {
        // A file-size limit makes the write fail part way, as a full disk would.
        FileSizeLimit limit(4);
        opened = writer.Open(folder.SystemPath("Save.dat"));
        wrote = opened && writer.Write("too long for the limit", 22);
        // Commit is tried even after the failed write: the part that fitted must not replace the
        // old file.
        committed = opened && writer.Commit();
    }
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(committed);
    EXPECT_EQ(folder.ReadFile("Save.dat"), "old content");
    ExpectOnlyEntries({"Save.dat"});
}

TEST_F(PlatformFile, FailedRenameAndMissingFolderAreReported) {
    std::filesystem::create_directory(folder.Path("Folder"));
    EXPECT_FALSE(platform::WriteWholeFile(folder.SystemPath("Folder"), "x", 1)); // a folder is not replaced
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("Folder")));
    platform::FileWriter writer;
    EXPECT_FALSE(writer.Open(folder.SystemPath("Missing\\x.dat")));
    EXPECT_FALSE(writer.IsOpen());
    ExpectOnlyEntries({"Save.dat", "Folder"});
}

TEST_F(PlatformFile, ReadsWholeFilesWithinTheLimit) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(folder.SystemPath("save.DAT"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content");
    // The limit is inclusive: the file has 11 bytes, so 11 is accepted here and 10 is refused
    // below.
    EXPECT_TRUE(platform::ReadWholeFile(folder.SystemPath("Save.dat"), bytes, 11));
    // A marker value, so that a failing read which clears or fills the vector is noticed.
    bytes = {1, 2, 3};
    EXPECT_FALSE(platform::ReadWholeFile(folder.SystemPath("Save.dat"), bytes, 10));
    EXPECT_FALSE(platform::ReadWholeFile(folder.SystemPath("Missing.dat"), bytes));
    EXPECT_FALSE(platform::ReadWholeFile(platform::ToSystemPath(folder.Path()), bytes)); // a folder
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})); // left alone on failure
}

TEST_F(PlatformFile, ReaderReadsInPieces) {
    platform::FileReader reader;
    ASSERT_TRUE(reader.Open(folder.SystemPath("Save.dat")));
    EXPECT_EQ(reader.Size(), 11u);
    char buffer[8];
    EXPECT_EQ(reader.Read(buffer, 8), 8u);
    // 11 bytes come as 8 and then 3, and the next read gives 0. A closed reader also gives 0, so
    // that value alone does not tell the end of the file from a closed reader.
    EXPECT_EQ(reader.Read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "ent");
    EXPECT_EQ(reader.Read(buffer, 8), 0u);
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Read(buffer, 8), 0u);
}

TEST_F(PlatformFile, FolderQueries) {
    EXPECT_TRUE(platform::IsFile(folder.SystemPath("SAVE.dat")));
    EXPECT_FALSE(platform::IsDirectory(folder.SystemPath("Save.dat")));
    EXPECT_TRUE(platform::CreateOneDirectory(folder.SystemPath("New")));
    EXPECT_FALSE(platform::CreateOneDirectory(folder.SystemPath("new")));  // exists, found ignoring case
    EXPECT_FALSE(platform::CreateOneDirectory(folder.SystemPath("A\\B"))); // parent missing
    EXPECT_TRUE(platform::IsDirectory(folder.SystemPath("NEW")));
    EXPECT_FALSE(platform::IsFile(folder.SystemPath("New")));
    EXPECT_TRUE(platform::RemoveFile(folder.SystemPath("save.dat")));
    EXPECT_FALSE(platform::RemoveFile(folder.SystemPath("Save.dat")));
    EXPECT_FALSE(platform::IsFile(folder.SystemPath("Save.dat")));
}

TEST_F(PlatformFile, CurrentFolderAndProgramPath) {
    // The current folder is shared by the whole process, so it is put back before the visited
    // folders are compared.
    std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(platform::ToSystemPath(folder.Path())));
    std::string inside = platform::GetCurrentFolder();
    // A lone backslash is the root and must come back as such, not trimmed to an empty path.
    ASSERT_TRUE(platform::SetCurrentFolder("\\"));
    std::string root = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(previous));
    EXPECT_EQ(inside, platform::ToSystemPath(folder.Path()));
    EXPECT_EQ(root, "\\");
    EXPECT_FALSE(platform::SetCurrentFolder(folder.SystemPath("Missing")));
    // On Linux /proc/self/exe links to the running program, which gives an independent answer to
    // compare with.
    EXPECT_EQ(platform::GetExecutablePath(),
              platform::ToSystemPath(std::filesystem::canonical("/proc/self/exe").string()));
}

} // namespace
