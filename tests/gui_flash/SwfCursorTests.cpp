// The reader's primitive reads: bit order, sign extension, byte alignment and bounds.
#include "SwfCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the cursor against short arrays whose bits can be followed by hand. The first test is one
// walk through a buffer, where each read starts where the last one stopped, so its steps cannot be
// reordered. The second moves the cursor about and asks for more than is left.
TEST(SwfCursor, BitsAreTakenMostSignificantFirstAndBytesRealign) {
    const std::vector<uint8_t> data = {0b10110010, 0b01111111, 0x34, 0x12, 'h', 'i', 0, 0xFE};
    SwfCursor cursor;
    cursor.Reset(data.data(), data.size());
    uint32_t bits = 0;
    int32_t signedBits = 0;
    ASSERT_TRUE(cursor.ReadBits(3, bits));
    EXPECT_EQ(bits, 0b101u);
    ASSERT_TRUE(cursor.ReadSignedBits(3, signedBits)); // 100: -4
    EXPECT_EQ(signedBits, -4);
    ASSERT_TRUE(cursor.ReadSignedBits(0, signedBits));
    EXPECT_EQ(signedBits, 0);
    ASSERT_TRUE(cursor.ReadSignedBits(4, signedBits)); // 10 and 01 across the byte: 1001
    EXPECT_EQ(signedBits, -7);
    // A byte read skips the rest of the partly read byte.
    uint16_t word = 0;
    ASSERT_TRUE(cursor.ReadU16(word));
    EXPECT_EQ(word, 0x1234);
    std::string text;
    ASSERT_TRUE(cursor.ReadString(text));
    EXPECT_EQ(text, "hi");
    // Four bytes before the string and three for it: the NUL is consumed though the text does not
    // hold it.
    EXPECT_EQ(cursor.Position(), 7u);
    ASSERT_TRUE(cursor.ReadSignedBits(7, signedBits)); // 1111111: -1
    EXPECT_EQ(signedBits, -1);
    ASSERT_TRUE(cursor.ReadSignedBits(1, signedBits)); // 0
    EXPECT_EQ(signedBits, 0);
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_FALSE(cursor.ReadBits(1, bits));
}

TEST(SwfCursor, EveryReadStopsAtTheEnd) {
    const std::vector<uint8_t> data = {1, 2, 3, 'a', 'b'};
    SwfCursor cursor;
    uint8_t byte = 0;
    uint16_t word = 0;
    uint32_t dword = 0, bits = 0;
    std::string text;
    const uint8_t* bytes = nullptr;

    // The array has five bytes but the cursor is told of three, so a read that ignored the given
    // size would succeed here.
    cursor.Reset(data.data(), 3);
    EXPECT_FALSE(cursor.ReadU32(dword));
    cursor.MoveTo(2);
    EXPECT_FALSE(cursor.ReadU16(word));
    cursor.MoveTo(0);
    EXPECT_FALSE(cursor.ReadBits(25, bits));
    // More bits than the 32-bit result can take.
    EXPECT_FALSE(cursor.ReadBits(33, bits));
    cursor.MoveTo(1);
    EXPECT_FALSE(cursor.ReadBytes(3, bytes));
    // Added to position 1 this count would wrap round to 0, so the check must compare it with what
    // remains.
    EXPECT_FALSE(cursor.ReadBytes(UINT64_MAX, bytes));
    ASSERT_TRUE(cursor.ReadBytes(2, bytes));
    // The result points into the caller's data, and the two failed reads before it left the
    // position at 1.
    EXPECT_EQ(bytes, data.data() + 1);
    EXPECT_FALSE(cursor.ReadU8(byte));

    // A string without its NUL before the end.
    cursor.Reset(data.data(), data.size());
    cursor.MoveTo(3);
    EXPECT_FALSE(cursor.ReadString(text));

    // Positions past the end stop there.
    cursor.MoveTo(UINT64_MAX);
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(cursor.Remaining(), 0u);
    EXPECT_FALSE(cursor.ReadU8(byte));

    // A null pointer counts as no data, whatever size comes with it.
    cursor.Reset(nullptr, 100);
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_FALSE(cursor.ReadU8(byte));
}

} // namespace
