// CFileHandle: bounded reads, tags and strings, and writes that replace a file whole.
#include "FileHandle.h"
#include "FileSizeLimit.h"
#include "LittleEndianBytes.h"
#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CommonFileHandle : public TempFolderTest {
  protected:
    // Counting every entry of the test's folder reveals a temporary file that a write has left
    // behind.
    size_t EntriesInFolder() const {
        auto entries = std::filesystem::directory_iterator(HostPath(""));
        return static_cast<size_t>(std::distance(begin(entries), end(entries)));
    }
};

TEST_F(CommonFileHandle, AReadPastTheSizeFailsAndReadsNothing) {
    WriteBytes("six.bin", "abcdef");
    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(SystemPath("six.bin")));
    EXPECT_EQ(file.GetSize(), 6u);
    char buffer[4] = {'-', '-', '-', '-'};
    ASSERT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    char rest[4] = {'-', '-', '-', '-'};
    // Only two bytes remain, and they are not handed out as a partial read: the buffer and the
    // position stay as they were, so a smaller read can still fetch them.
    EXPECT_FALSE(file.Read(rest, 4)); // position = size - 2
    EXPECT_EQ(std::string(rest, 4), "----");
    EXPECT_EQ(file.GetPosition(), 4u);
    ASSERT_TRUE(file.Read(rest, 2));
    EXPECT_EQ(std::string(rest, 2), "ef");
}

// Valid positions run from 0 to size - 1, so 5 is the last one in this file. A refused seek leaves
// the position alone: it is still 2, just after the byte read at 1.
TEST_F(CommonFileHandle, SeekMovesInsideTheFileOnly) {
    WriteBytes("six.bin", "abcdef");
    CFileHandle file;
    char byte = '-';
    EXPECT_FALSE(file.Seek(0)); // closed
    ASSERT_TRUE(file.OpenRead(SystemPath("six.bin")));
    ASSERT_TRUE(file.Seek(4));
    EXPECT_EQ(file.GetPosition(), 4u);
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(byte, 'e');
    ASSERT_TRUE(file.Seek(1));
    ASSERT_TRUE(file.Read(&byte, 1));
    EXPECT_EQ(byte, 'b');
    EXPECT_FALSE(file.Seek(6)); // the size itself is outside
    EXPECT_FALSE(file.Seek(0xFFFFFFFFu));
    EXPECT_EQ(file.GetPosition(), 2u);
}

// A tag always takes four bytes from the file, even when a NUL shortens the text: "KW\0S" reads as
// "KW". With fewer than four bytes the read fails, and the tag here stays empty.
TEST_F(CommonFileHandle, TagsAreFourBytesCutAtANul) {
    struct Case {
        std::string bytes;
        bool ok;
        std::string tag;
    } cases[] = {
        {"SFSF", true, "SFSF"},
        {std::string("KW\0S", 4), true, "KW"},
        {"SFS", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        WriteBytes("tag.bin", c.bytes);
        CFileHandle file;
        std::string tag;
        ASSERT_TRUE(file.OpenRead(SystemPath("tag.bin")));
        EXPECT_EQ(file.ReadTag(tag), c.ok) << c.bytes;
        EXPECT_EQ(tag, c.tag);
    }
}

// The end of the file closes a string as a NUL does. ReadString therefore still succeeds with an
// empty text once everything has been read, and can't be used to detect the end; ReadInt32 fails
// there.
TEST_F(CommonFileHandle, StringsEndAtANulOrTheEndOfTheFile) {
    WriteBytes("strings.bin", std::string("one\0two", 7));
    CFileHandle file;
    ASSERT_TRUE(file.OpenRead(SystemPath("strings.bin")));
    std::string text;
    ASSERT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, "one");
    ASSERT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, "two");
    ASSERT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, "");
    int32_t value;
    EXPECT_FALSE(file.ReadInt32(value));
}

// A closed handle refuses both directions, and an open one refuses the direction it wasn't opened
// for. The same object can be opened again after Close, and closing twice is a success.
TEST_F(CommonFileHandle, ReadsAndWritesNeedTheirOwnKindOfHandle) {
    WriteBytes("data.bin", "abcd");
    CFileHandle file;
    char byte = 'x';
    EXPECT_FALSE(file.Read(&byte, 1));
    EXPECT_FALSE(file.Write(&byte, 1));
    EXPECT_FALSE(file.OpenRead(SystemPath("missing.bin")));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.OpenRead(SystemPath("data.bin")));
    EXPECT_FALSE(file.Write(&byte, 1));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.OpenWrite(SystemPath("new.bin")));
    EXPECT_FALSE(file.Read(&byte, 1));
    EXPECT_TRUE(file.Close());
    // The refused write has left the file that was open for reading untouched.
    EXPECT_EQ(ReadBytes("data.bin"), "abcd");
}

// Strings are written with their closing NUL, so "" takes one byte, and integers go low byte
// first. The length 8 is spelt out because the expected text contains NULs itself.
TEST_F(CommonFileHandle, ClosePutsTheWrittenFileInPlace) {
    WriteBytes("out.sav", "old");
    CFileHandle file;
    ASSERT_TRUE(file.OpenWrite(SystemPath("out.sav")));
    ASSERT_TRUE(file.WriteString("SF"));
    ASSERT_TRUE(file.WriteInt32(0x01020304));
    ASSERT_TRUE(file.WriteString(""));
    EXPECT_EQ(ReadBytes("out.sav"), "old"); // not before Close
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes("out.sav"), std::string("SF\0\x04\x03\x02\x01\0", 8));
    // Only out.sav is left, so the data written before Close has no second file to its name any
    // more.
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(CommonFileHandle, AnUnclosedOrFailedWriteLeavesTheOldFile) {
    WriteBytes("out.sav", "old");
    {
        CFileHandle file;
        ASSERT_TRUE(file.OpenWrite(SystemPath("out.sav")));
        ASSERT_TRUE(file.WriteInt32(1));
    } // destroyed without Close
    EXPECT_EQ(ReadBytes("out.sav"), "old");

    // 64 KB is far above the 1024-byte limit set below, so the write can't complete.
    std::string big(64 * 1024, 'x');
    CFileHandle file;
    ASSERT_TRUE(file.OpenWrite(SystemPath("out.sav")));
    {
        // The limit ends with this block. The refusals after it therefore come from the handle
        // remembering its failed write, not from the limit.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(file.Write(big.data(), static_cast<uint32_t>(big.size())));
    }
    EXPECT_FALSE(file.WriteInt32(2)); // an incomplete file takes no more
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadBytes("out.sav"), "old");
    // Neither the destroyed handle nor the failed one has left its unfinished file in the folder.
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// A settings file read back from every truncation: each read succeeds exactly when its
// bytes are there, and the position never passes the size.
TEST_F(CommonFileHandle, TruncatedSettingsStopAtTheMissingField) {
    // Three fields of four bytes each end at 4, 8 and 12, which are the lengths tested below.
    const std::string record = std::string("MCS\0", 4) + LittleEndian32Bytes(1) + LittleEndian32Bytes(7);
    for (size_t length = 1; length <= record.size(); ++length) {
        WriteBytes("cursor.sav", record.substr(0, length));
        CFileHandle file;
        ASSERT_TRUE(file.OpenRead(SystemPath("cursor.sav")));
        std::string tag;
        int32_t version = 0, value = 0;
        // Each read is tried only if the one before it succeeded, as a real loader would do. At
        // length 7 the tag is read, the version lacks a byte and the value is not tried.
        bool tagRead = file.ReadTag(tag);
        bool versionRead = tagRead && file.ReadInt32(version);
        bool valueRead = versionRead && file.ReadInt32(value);
        EXPECT_EQ(tagRead, length >= 4) << length;
        EXPECT_EQ(versionRead, length >= 8) << length;
        EXPECT_EQ(valueRead, length >= 12) << length;
        EXPECT_LE(file.GetPosition(), file.GetSize());
    }
}

} // namespace
