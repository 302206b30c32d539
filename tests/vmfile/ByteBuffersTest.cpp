// CByteBlock, CByteReader, CByteWriter and the whole-file read and write.
#include "ByteBlock.h"
#include "ByteReader.h"
#include "ByteWriter.h"

#include "FileContents.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using testing::ElementsAre;

// Pins down how the byte buffers grow, which calls fail and what state a failed call leaves
// behind. The reader tests share a fixture that loads bytes from memory and reads forward from
// position 0; the file tests write into a temporary folder and read the result back. Exact
// capacities are checked, so a changed growth rule shows up here: after SetSize(3), appending one
// byte needs 4, and that request is added to the capacity, 3 + 4 = 7.
TEST(VmFileByteBlock, GrowsByTheRequestAndKeepsContents) {
    CByteBlock block;
    ASSERT_TRUE(block.SetSize(3));
    EXPECT_EQ(block.Capacity(), 3);
    std::memcpy(block.Data(), "abc", 3);
    ASSERT_TRUE(block.AppendByte('d')); // size + 1 reaches the capacity: grows by 4
    EXPECT_EQ(block.Capacity(), 7);
    EXPECT_EQ(block.Size(), 4);
    EXPECT_EQ(std::memcmp(block.Data(), "abcd", 4), 0);
    ASSERT_TRUE(block.SetSize(2));
    EXPECT_EQ(block.Capacity(), 7); // never shrinks
    // A negative size is refused and the size set before it, 2, stays.
    EXPECT_FALSE(block.SetSize(-1));
    EXPECT_EQ(block.Size(), 2);
}

TEST(VmFileByteBlock, WholeFileRoundTrip) {
    TemporaryFolder folder("vmfile");
    const std::string path = folder.Path("data.bin");
    // The 0 in the middle would cut the data short if it were handled as text.
    const uint8_t bytes[] = {1, 0, 2, 0xFF};
    ASSERT_TRUE(WriteBlockToFile(path.c_str(), bytes, 4));
    CByteBlock block;
    ASSERT_TRUE(ReadFileToBlock(path.c_str(), block));
    EXPECT_EQ(block.Size(), 4);
    EXPECT_EQ(std::memcmp(block.Data(), bytes, 4), 0);
    EXPECT_FALSE(ReadFileToBlock(folder.Path("missing").c_str(), block));
    EXPECT_FALSE(ReadFileToBlock(folder.Path().c_str(), block)); // a folder
}

class VmFileByteReader : public testing::Test {
protected:
    // ASSERT_TRUE returns from this helper only; the calling test goes on after a failure here.
    void Hold(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(reader_.Assign(static_cast<int32_t>(bytes.size()), bytes.data())); }
    CByteReader reader_;
};

TEST_F(VmFileByteReader, ReadsLittleEndianAndStrings) {
    // Eleven bytes: a number, "hi" with its NUL, and a second number. The string read must also
    // consume the NUL, or the second number would start one byte early and not be -1.
    Hold({0x78, 0x56, 0x34, 0x12, 'h', 'i', 0, 0xFF, 0xFF, 0xFF, 0xFF});
    int32_t value;
    ASSERT_TRUE(reader_.ReadInt32(value));
    EXPECT_EQ(value, 0x12345678);
    std::string text;
    ASSERT_TRUE(reader_.ReadString(text));
    EXPECT_EQ(text, "hi");
    ASSERT_TRUE(reader_.ReadInt32(value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(reader_.Remaining(), 0);
}

TEST_F(VmFileByteReader, ShortReadsFailAndLeaveThePosition) {
    Hold({'a', 'b', 'c'});
    std::string text = "kept";
    EXPECT_FALSE(reader_.ReadString(text)); // no NUL before the end
    EXPECT_EQ(text, "kept");
    int32_t value;
    EXPECT_FALSE(reader_.ReadInt32(value));
    EXPECT_EQ(reader_.Position(), 0);
    uint8_t two[2];
    ASSERT_TRUE(reader_.ReadBytes(2, two));
    // One byte is left. The failed read must not take it, since the one-byte read below still
    // expects it.
    EXPECT_FALSE(reader_.ReadBytes(2, two));
    EXPECT_FALSE(reader_.ReadBytes(-1, two));
    ASSERT_TRUE(reader_.ReadBytes(1, two));
    EXPECT_FALSE(reader_.ReadString(text)); // at the end
    EXPECT_EQ(reader_.Position(), 3);
}

TEST_F(VmFileByteReader, AssignAndLoadFile) {
    EXPECT_TRUE(reader_.Assign(0, nullptr));
    EXPECT_EQ(reader_.Size(), 0);
    TemporaryFolder folder("vmfile");
    const std::string empty = folder.Path("empty");
    WriteFileBytes(empty, std::vector<uint8_t>{});
    // An empty file loads as a success with size 0, unlike a missing file, which fails.
    EXPECT_TRUE(reader_.LoadFile(empty.c_str()));
    EXPECT_EQ(reader_.Size(), 0);
    WriteFileBytes(empty, {9, 0, 0, 0});
    // Loading into a reader already in use replaces its contents and starts at the beginning
    // again.
    ASSERT_TRUE(reader_.LoadFile(empty.c_str()));
    int32_t value;
    ASSERT_TRUE(reader_.ReadInt32(value));
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(reader_.LoadFile(folder.Path("missing").c_str()));
}

TEST(VmFileByteWriter, GrowsInLargeSteps) {
    CByteWriter writer;
    ASSERT_TRUE(writer.AppendInt32(-2));
    // The first append needs 4 bytes and reserves one step on top, so the next small appends fit
    // without moving the data.
    EXPECT_EQ(writer.Reserve(), 4 + CByteWriter::kReserveStep);
    EXPECT_EQ(writer.Capacity(), writer.Reserve());
    ASSERT_TRUE(writer.AppendInt32Array({1, 2}));
    EXPECT_EQ(writer.Length(), 12);
    EXPECT_EQ(writer.Capacity(), 4 + CByteWriter::kReserveStep); // no reallocation yet
    EXPECT_THAT(std::vector<uint8_t>(writer.Data(), writer.Data() + 12),
                ElementsAre(0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0));
    std::vector<uint8_t> big(CByteWriter::kReserveStep, 7);
    // The total of 12 + kReserveStep is 8 more than the capacity, so this append must grow the
    // buffer.
    ASSERT_TRUE(writer.AppendBytes(static_cast<int32_t>(big.size()), big.data()));
    EXPECT_EQ(writer.Length(), 12 + CByteWriter::kReserveStep);
    EXPECT_GE(writer.Capacity(), 2 * (4 + CByteWriter::kReserveStep)); // at least doubled
    EXPECT_EQ(writer.Data()[writer.Length() - 1], 7);
}

TEST(VmFileByteWriter, HeaderAndSaving) {
    TemporaryFolder folder("vmfile");
    CByteWriter writer;
    const std::vector<uint8_t> ten(10, 1);
    ASSERT_TRUE(writer.AppendBytes(10, ten.data()));
    uint8_t header[CByteWriter::kHeaderSize];
    std::memset(header, 0xAB, sizeof header);
    // The header lands in reserved space behind the ten bytes and does not move the length, so the
    // saved file still has ten.
    ASSERT_TRUE(writer.PutHeaderAt(10, header)); // beyond the length: not part of the file
    EXPECT_EQ(writer.Length(), 10);
    const std::string path = folder.Path("save");
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));
    EXPECT_EQ(ReadFileByteValues(path), ten);

    // The header covers all ten bytes and the length stays 10, so the file becomes ten times 0xAB.
    ASSERT_TRUE(writer.PutHeaderAt(0, header)); // over the first bytes
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));
    EXPECT_EQ(ReadFileByteValues(path), std::vector<uint8_t>(10, 0xAB));

    CByteWriter empty;
    // Saving nothing over the existing ten-byte file must leave it empty, not untouched.
    ASSERT_TRUE(empty.SaveToFile(path.c_str()));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

} // namespace
