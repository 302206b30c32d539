// CMemory, the whole-file functions, CReadFile and CWriteFile.
#include "FileSizeLimit.h"
#include "LittleEndianBytes.h"
#include "Memory.h"
#include "ReadFile.h"
#include "TempFolderTest.h"
#include "WholeFile.h"
#include "WriteFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Checks a resizable byte buffer, loading and saving it whole, and a writer and a reader that move
// a position through their data. The file tests put bytes into a fresh folder, run the code under
// test and compare what memory or disk holds afterwards. Contents copies a buffer by its size and
// not up to a terminator, so zero bytes take part in the comparison. Many tests are about refused
// calls, which have to leave the buffer, the position, the caller's variable or the old file as it
// was.
std::string Contents(CMemory& memory) {
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()),
                       static_cast<size_t>(memory.GetSize()));
}

TEST(CommonMemory, RefusesSizesBelowOneAndChangesNothing) {
    CMemory memory;
    ASSERT_TRUE(memory.Alloc(3));
    memory.GetBuffer()[0] = 7;
    // Zero is refused like a negative size; a buffer is emptied by Clear, not by asking for no
    // bytes.
    for (int32_t size : {0, -1}) {
        EXPECT_FALSE(memory.Alloc(size));
        EXPECT_FALSE(memory.Resize(size));
    }
    EXPECT_EQ(memory.GetSize(), 3);
    EXPECT_EQ(memory.GetBuffer()[0], 7);
}

TEST(CommonMemory, AllocReplacesTheContentsByZeroBytes) {
    CMemory memory;
    ASSERT_TRUE(memory.Alloc(10));
    // The 0xAB filling makes leftovers visible: an Alloc that merely cut the size from 10 to 5
    // would still show it.
    std::memset(memory.GetBuffer(), 0xAB, 10);
    ASSERT_TRUE(memory.Alloc(5));
    EXPECT_EQ(Contents(memory), std::string(5, '\0'));
}

TEST(CommonMemory, ResizeKeepsTheFirstBytesAndZeroesNewOnes) {
    CMemory memory;
    ASSERT_TRUE(memory.Alloc(2));
    memory.GetBuffer()[0] = 'a';
    memory.GetBuffer()[1] = 'b';
    ASSERT_TRUE(memory.Resize(4));
    // The explicit length 4 is needed, since a string built from the literal alone would end at
    // its first zero byte and hold just "ab".
    EXPECT_EQ(Contents(memory), std::string("ab\0\0", 4));
    ASSERT_TRUE(memory.Resize(1));
    EXPECT_EQ(Contents(memory), "a");
}

TEST(CommonMemory, ClearEmptiesAndCountingChangesNothing) {
    CMemory memory;
    EXPECT_EQ(memory.GetBuffer(), nullptr);
    ASSERT_TRUE(memory.Alloc(4));
    // The count goes to 1, back to 0 and stays there on a further Release. Reaching zero frees
    // nothing, which is what lets a CMemory live on the stack.
    EXPECT_EQ(memory.AddRef(), 1);
    EXPECT_EQ(memory.Release(), 0);
    EXPECT_EQ(memory.Release(), 0);
    EXPECT_EQ(memory.GetSize(), 4);
    memory.Clear();
    EXPECT_EQ(memory.GetSize(), 0);
    EXPECT_EQ(memory.GetBuffer(), nullptr);
}

TEST(CommonMemory, AllocRunsTheDerivedClear) {
    CWriteFile file;
    ASSERT_TRUE(file.WriteInt(1));
    // Alloc has to reach the writer's own Clear even through the interface pointer. Otherwise the
    // position would stay at 4, behind the integer, while the buffer starts anew.
    IMemory* memory = &file;
    ASSERT_TRUE(memory->Alloc(8));
    EXPECT_EQ(file.GetPosition(), 0);
}

class CommonWholeFile : public TempFolderTest {};

TEST_F(CommonWholeFile, LoadsTheExactBytes) {
    // A zero byte and 0xFF are included because a load that stops at a terminator, or takes 0xFF
    // for the end of the file, would lose bytes here.
    std::string bytes("a\0b\xFF", 4);
    WriteBytes("data.bin", bytes);
    CMemory memory;
    ASSERT_TRUE(LoadFileToMemory(SystemPath("data.bin"), &memory));
    EXPECT_EQ(Contents(memory), bytes);
}

TEST_F(CommonWholeFile, RefusesEmptyMissingAndFolderPaths) {
    WriteBytes("empty.bin", "");
    // Writing a file inside it is what creates the folder, so the last name below exists but is no
    // regular file.
    WriteBytes("folder/inside.bin", "x");
    CMemory memory;
    for (const char* name : {"empty.bin", "missing.bin", "folder"})
        EXPECT_FALSE(LoadFileToMemory(SystemPath(name), &memory)) << name;
}

// A file larger than an IMemory can hold is refused before anything is allocated (the
// file is sparse: it takes no room on disk).
TEST_F(CommonWholeFile, RefusesAFileTooLargeForIMemory) {
    WriteBytes("huge.bin", "");
    // 2^31 is 2147483648, one more than the largest int32_t.
    std::filesystem::resize_file(HostPath("huge.bin"), uint64_t{1} << 31);
    CMemory memory;
    // These two bytes give the refusal something to spoil: a size still at 2 shows that the old
    // contents were not dropped before the file's size was checked.
    ASSERT_TRUE(memory.Alloc(2));
    EXPECT_FALSE(LoadFileToMemory(SystemPath("huge.bin"), &memory));
    EXPECT_EQ(memory.GetSize(), 2);
}

TEST_F(CommonWholeFile, SavesAndReplacesAFile) {
    // The old text is longer than the new one, so bytes left over after the third would show up in
    // the comparison.
    WriteBytes("out.bin", "old contents");
    CMemory memory;
    ASSERT_TRUE(memory.Alloc(3));
    std::memcpy(memory.GetBuffer(), "new", 3);
    ASSERT_TRUE(SaveMemoryToFile(SystemPath("out.bin"), &memory));
    EXPECT_EQ(ReadBytes("out.bin"), "new");
    EXPECT_FALSE(SaveMemoryToFile(SystemPath("no such folder\\out.bin"), &memory));
}

TEST_F(CommonWholeFile, AFailedWriteLeavesTheOldFile) {
    WriteBytes("out.bin", "old contents");
    CMemory memory;
    ASSERT_TRUE(memory.Alloc(64 * 1024));
    {
        // The buffer is 64 times the limit, so the write breaks off on the way. Saving straight
        // over the old file would leave a piece of the new data in its place; the new bytes have
        // to be complete before they replace anything.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(SaveMemoryToFile(SystemPath("out.bin"), &memory));
    }
    EXPECT_EQ(ReadBytes("out.bin"), "old contents");
}

class CommonWriteFile : public TempFolderTest {};

TEST_F(CommonWriteFile, SavesExactlyTheBytesWritten) {
    CWriteFile file;
    // Four different bytes show the order: 0x01, the lowest, comes first in the file. The two
    // integers also fix the saved length at 8, which is the position and not the larger size of
    // the buffer.
    ASSERT_TRUE(file.WriteInt(0x04030201));
    ASSERT_TRUE(file.WriteInt(-1));
    ASSERT_TRUE(file.Save(SystemPath("two.bin")));
    EXPECT_EQ(ReadBytes("two.bin"), std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF", 8));
}

TEST_F(CommonWriteFile, NothingWrittenSavesNothingAndKeepsTheOldFile) {
    WriteBytes("keep.bin", "old");
    CWriteFile file;
    // With the position at 0, Save reports failure and neither empties an existing file nor
    // creates a new one.
    EXPECT_FALSE(file.Save(SystemPath("keep.bin")));
    EXPECT_FALSE(file.Save(SystemPath("new.bin")));
    EXPECT_EQ(ReadBytes("keep.bin"), "old");
    EXPECT_FALSE(Exists("new.bin"));
}

TEST(CommonWriteFileGrowth, GrowsBy2048WhenTheNextByteReachesTheSize) {
    CWriteFile file;
    ASSERT_TRUE(file.WriteByte(1));
    EXPECT_EQ(file.GetSize(), 2048);
    // Writes bytes 2 to 2047, which leaves the position at 2047, one short of the size. The next
    // byte would make the two equal, and that already calls for another 2048.
    for (int i = 2; i < 2048; ++i)
        ASSERT_TRUE(file.WriteByte(static_cast<uint8_t>(i)));
    EXPECT_EQ(file.GetSize(), 2048);
    ASSERT_TRUE(file.WriteByte(0)); // the 2048th byte
    EXPECT_EQ(file.GetSize(), 4096);
    EXPECT_EQ(file.GetPosition(), 2048);
}

TEST(CommonWriteFileGrowth, AStringGrowsByItsLengthAndTheStep) {
    CWriteFile file;
    std::string text(3000, 'x');
    ASSERT_TRUE(file.WriteString(text));
    // 3000 characters and the terminating zero take 3001 bytes. One fixed step would be too small,
    // so the growth is the needed length plus the step, 5049 in all.
    EXPECT_EQ(file.GetSize(), 3001 + 2048);
    EXPECT_EQ(file.GetPosition(), 3001);
    EXPECT_EQ(file.GetBuffer()[3000], 0);
}

// The buffer is an IMemory anyone may resize: cut below the position, one growth step
// no longer reaches the position, and the writes refuse rather than land past the end.
TEST(CommonWriteFileGrowth, ABufferCutBelowThePositionTakesNoWrite) {
    CWriteFile file;
    ASSERT_TRUE(file.WriteString(std::string(5000, 'x')));
    IMemory& memory = file;
    // The position stays at 5001 while the size falls to 1. One step gives 2049, and the 4 bytes
    // of the string bring it to 2053, both still short of the position. A refused write changes
    // neither number.
    ASSERT_TRUE(memory.Resize(1));
    EXPECT_FALSE(file.WriteByte(1));
    EXPECT_FALSE(file.WriteInt(2));
    EXPECT_FALSE(file.WriteString("abc"));
    EXPECT_EQ(file.GetPosition(), 5001);
    EXPECT_EQ(file.GetSize(), 1);
}

TEST_F(CommonWriteFile, ValuesRoundTripThroughCReadFile) {
    CWriteFile writer;
    ASSERT_TRUE(writer.WriteString("KWS"));
    ASSERT_TRUE(writer.WriteInt(3));
    ASSERT_TRUE(writer.WriteBool(true));
    ASSERT_TRUE(writer.WriteBool(false));
    ASSERT_TRUE(writer.WriteString(""));
    ASSERT_TRUE(writer.WriteByte(9));
    ASSERT_TRUE(writer.Save(SystemPath("s.sav")));
    // The tag takes 3 letters and a zero, the integer 4 bytes, each bool a whole 4, the empty
    // string its zero and the single byte 1, which makes 18.
    EXPECT_EQ(ReadBytes("s.sav")->size(), 4u + 4 + 4 + 4 + 1 + 1);

    CReadFile reader;
    ASSERT_TRUE(reader.Open(SystemPath("s.sav")));
    std::string tag, empty;
    int32_t version;
    bool yes, no;
    ASSERT_TRUE(reader.ReadString(tag));
    ASSERT_TRUE(reader.ReadInt(version));
    ASSERT_TRUE(reader.ReadBool(yes));
    ASSERT_TRUE(reader.ReadBool(no));
    ASSERT_TRUE(reader.ReadString(empty));
    EXPECT_EQ(tag, "KWS");
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(empty, "");
}

class CommonReadFile : public TempFolderTest {};

TEST_F(CommonReadFile, AShortIntegerFailsAndLeavesTheCursor) {
    // Three bytes are too few for an integer but hold a complete string, so the string read can
    // prove that the failed integer read consumed nothing.
    WriteBytes("short.bin", std::string("ab\0", 3));
    CReadFile file;
    ASSERT_TRUE(file.Open(SystemPath("short.bin")));
    int32_t value = 5;
    EXPECT_FALSE(file.ReadInt(value));
    EXPECT_EQ(value, 5);
    std::string text;
    ASSERT_TRUE(file.ReadString(text)); // still at the first byte
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(file.ReadString(text));
    EXPECT_FALSE(file.ReadInt(value));
}

TEST_F(CommonReadFile, AStringWithoutNulFailsAndLeavesTheCursor) {
    WriteBytes("nonul.bin", "abcd");
    CReadFile file;
    ASSERT_TRUE(file.Open(SystemPath("nonul.bin")));
    std::string text = "unchanged";
    EXPECT_FALSE(file.ReadString(text));
    EXPECT_EQ(text, "unchanged");
    int32_t value;
    ASSERT_TRUE(file.ReadInt(value));
    // The letters are 0x61 to 0x64 with the first one lowest. Finding 'a' in the low byte shows
    // that the failed string read left the position at the start.
    EXPECT_EQ(value, 0x64636261);
}

TEST_F(CommonReadFile, NothingReadsFromAnUnopenedOrClearedFile) {
    CReadFile file;
    int32_t value;
    std::string text;
    EXPECT_FALSE(file.ReadInt(value));
    EXPECT_FALSE(file.ReadString(text));
    EXPECT_FALSE(file.Open(SystemPath("missing.bin")));
    WriteBytes("data.bin", LittleEndian32Bytes(1) + LittleEndian32Bytes(2));
    ASSERT_TRUE(file.Open(SystemPath("data.bin")));
    ASSERT_TRUE(file.ReadInt(value));
    // One integer is still unread at this point, so the next failure comes from the clearing and
    // not from running out of data.
    file.Clear();
    EXPECT_FALSE(file.ReadInt(value));
}

// A settings record read from every truncation of its file: each read succeeds exactly
// when its bytes are all there, and nothing reads past the data.
TEST_F(CommonReadFile, TruncatedSettingsStopAtTheMissingField) {
    const std::string record =
        std::string("KWS\0", 4) + LittleEndian32Bytes(3) + LittleEndian32Bytes(1) + LittleEndian32Bytes(640);
    // Offsets just past the tag with its zero, the version, the flag and the width. At length 10,
    // for example, the tag and the version are read and the flag, which ends at 12, fails.
    const size_t fieldEnds[] = {4, 8, 12, 16};
    for (size_t length = 1; length <= record.size(); ++length) {
        WriteBytes("setting.sav", record.substr(0, length));
        CReadFile file;
        ASSERT_TRUE(file.Open(SystemPath("setting.sav")));
        std::string tag;
        int32_t version, flag, width;
        bool read[] = {file.ReadString(tag), false, false, false};
        // Each read waits for the one before it, so the first missing field leaves all later
        // entries false.
        if (read[0]) read[1] = file.ReadInt(version);
        if (read[1]) read[2] = file.ReadInt(flag);
        if (read[2]) read[3] = file.ReadInt(width);
        for (size_t field = 0; field < 4; ++field)
            EXPECT_EQ(read[field], length >= fieldEnds[field]) << "length " << length << " field " << field;
    }
}

} // namespace
