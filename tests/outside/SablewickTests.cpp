// The compression library: its objects, round trips, and refusal of bad input.
#include "ICompression.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives the compression library through its exported CreateInterface function and checks both
// directions, against itself and against zlib. The fixture makes one compressor and one
// decompressor per test; Compress copies the result into a vector, and Decompress writes into a
// guarded buffer, so a write just past the destination shows up even when the call reports
// failure. Test data comes from seeded generators, which makes a failure repeatable. The refusal
// tests shorten, damage or omit the input and expect false or null.
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 64;

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform. The
// low byte of each number is kept.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Long runs, so the stream is much shorter than the data (back references and long codes).
std::vector<uint8_t> RepetitiveBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes = RandomBytes(size, seed);
    // Works in blocks of 97 bytes: the first 80 take the block number, the last 17 stay random.
    // Bytes 0 to 79 are 0, 80 to 96 random, 97 to 176 are 1. The number wraps after 255.
    for (size_t i = 0; i < size; ++i)
        if (i % 97 < 80) bytes[i] = static_cast<uint8_t>(i / 97);
    return bytes;
}

// A destination of `size` bytes followed by guard bytes that must survive every call.
struct SGuardedBuffer {
    // Everything is first set to the guard value, then the first `size` bytes are overwritten with
    // `fill`. The 64 bytes behind them keep the guard.
    explicit SGuardedBuffer(size_t size, uint8_t fill = 0) : bytes(size + kGuardSize, kGuard), size(size) {
        std::fill_n(bytes.begin(), size, fill);
    }
    uint8_t* data() { return bytes.data(); }
    bool GuardIntact() const {
        return std::all_of(bytes.begin() + size, bytes.end(), [](uint8_t b) { return b == kGuard; });
    }
    // Copies the destination part only, so it can be compared directly with the source data.
    std::vector<uint8_t> Contents() const { return {bytes.begin(), bytes.begin() + size}; }

    std::vector<uint8_t> bytes;
    size_t size;
};

class OutsideSablewick : public ::testing::Test {
  protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, which is why that one
    // checks both pointers for null.
    void SetUp() override {
        createInterface_ = module_.Export<CreateInterfaceFunction>("CreateInterface");
        ASSERT_NE(createInterface_, nullptr);
        decompressor_ = static_cast<IDecompressor*>(createInterface_(&IID_IDecompressor));
        compressor_ = static_cast<ICompressor*>(createInterface_(&IID_ICompressor));
        ASSERT_NE(decompressor_, nullptr);
        ASSERT_NE(compressor_, nullptr);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so both objects are released
        // while module_ still exists.
        if (compressor_) compressor_->Release();
        if (decompressor_) decompressor_->Release();
    }

    std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
        IMemory* memory = compressor_->Compress(data.data(), static_cast<uint32_t>(data.size()));
        if (!memory) {
            ADD_FAILURE() << "Compress gave null";
            return {};
        }
        // The bytes are copied before Release, because the buffer belongs to the memory object and
        // must not be read after its last reference is gone.
        std::vector<uint8_t> stream(memory->GetBuffer(), memory->GetBuffer() + memory->GetSize());
        EXPECT_EQ(memory->Release(), 0);
        return stream;
    }
    bool Decompress(SGuardedBuffer& destination, const std::vector<uint8_t>& stream, size_t streamSize) {
        // With no room the destination is passed as null. data() would point at the guard bytes
        // instead, and the case of a null destination would go untested.
        return decompressor_->Decompress(destination.size ? destination.data() : nullptr,
                                         static_cast<uint32_t>(destination.size), stream.data(),
                                         static_cast<uint32_t>(streamSize));
    }

    CLoadedModule module_{"Sablewick.so"};
    CreateInterfaceFunction createInterface_ = nullptr;
    IDecompressor* decompressor_ = nullptr;
    ICompressor* compressor_ = nullptr;
};

TEST_F(OutsideSablewick, AnswersOnlyItsTwoIdentifiers) {
    const GUID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(createInterface_(&unknown), nullptr);
    EXPECT_EQ(createInterface_(nullptr), nullptr);
}

TEST_F(OutsideSablewick, ObjectsAreReferenceCounted) {
    // Each object starts with the caller's reference; the leak checker sees any object
    // that is not deleted at 0.
    for (const GUID* iid : {&IID_IDecompressor, &IID_ICompressor}) {
        IInterface* object = createInterface_(iid);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->AddRef(), 2);
        EXPECT_EQ(object->Release(), 1);
        EXPECT_EQ(object->Release(), 0);
    }
    IMemory* memory = compressor_->Compress("abc", 3);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->AddRef(), 2);
    EXPECT_EQ(memory->Release(), 1);
    EXPECT_EQ(memory->Release(), 0);
}

// Has the signature of the other generators so that the empty case fits the `make` pointer; both
// arguments are ignored.
std::vector<uint8_t> NoBytes(size_t, uint32_t) {
    return {};
}

// One row of the round trip table. `name` becomes part of the test name, so it must be unique and
// hold only letters and digits.
struct SRoundTripCase {
    const char* name;
    size_t size;
    std::vector<uint8_t> (*make)(size_t, uint32_t);
};

// Also used by the test with too small destinations. 70000 random bytes exceed the 65535 that one
// stored deflate block can hold, and the last size is 2097152 + 13 = 2097165, not a round number.
const SRoundTripCase kRoundTripCases[] = {
    {"Empty", 0, NoBytes},
    {"OneByte", 1, RandomBytes},
    {"Random1000", 1000, RandomBytes},
    {"Random70000", 70000, RandomBytes},
    {"Repetitive300000", 300000, RepetitiveBytes},
    {"Random2M", (2u << 20) + 13, RandomBytes},
};

// GoogleTest finds this by argument type, so it must stay in the namespace of SRoundTripCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const SRoundTripCase& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

// Adds a parameter to the fixture, so the round trips share its SetUp, TearDown and helpers.
class SablewickRoundTrip : public OutsideSablewick, public ::testing::WithParamInterface<SRoundTripCase> {};

TEST_P(SablewickRoundTrip, RestoresEveryByte) {
    // The size also serves as the seed, so the random cases don't start with the same bytes.
    const std::vector<uint8_t> data =
        GetParam().make(GetParam().size, static_cast<uint32_t>(GetParam().size));
    const std::vector<uint8_t> stream = Compress(data);
    // Even empty data must give a stream with some bytes in it.
    ASSERT_FALSE(stream.empty());

    // The fill differs from the guard value and from zero, so bytes that were not written can be
    // told apart.
    SGuardedBuffer exact(data.size(), 0x5A);
    ASSERT_TRUE(Decompress(exact, stream, stream.size()));
    EXPECT_EQ(exact.Contents(), data);
    EXPECT_TRUE(exact.GuardIntact());

    // A destination larger than the data: the data lands in front, the rest is untouched.
    SGuardedBuffer larger(data.size() + 100, 0x5A);
    ASSERT_TRUE(Decompress(larger, stream, stream.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), larger.bytes.begin()));
    EXPECT_TRUE(std::all_of(larger.bytes.begin() + data.size(), larger.bytes.begin() + larger.size,
                            [](uint8_t b) { return b == 0x5A; }));
    EXPECT_TRUE(larger.GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Outside, SablewickRoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideSablewick, RefusesTooSmallDestinationWithoutWritingPastIt) {
    for (const SRoundTripCase& roundTrip : kRoundTripCases) {
        // Without this skip, data.size() - 1 would wrap around to the largest size_t for the empty
        // case.
        if (roundTrip.size == 0) continue; // nothing is smaller than empty
        const std::vector<uint8_t> data = roundTrip.make(roundTrip.size, 7);
        const std::vector<uint8_t> stream = Compress(data);
        // For 1000 bytes the rooms are 0, 500 and 999. For a single byte all three are 0.
        for (size_t size : {size_t{0}, data.size() / 2, data.size() - 1}) {
            SGuardedBuffer small(size);
            EXPECT_FALSE(Decompress(small, stream, stream.size())) << roundTrip.name << ", room " << size;
            // What a failed call leaves inside the room is not checked, only that nothing behind
            // it changed.
            EXPECT_TRUE(small.GuardIntact()) << roundTrip.name << ", room " << size;
        }
    }
}

TEST_F(OutsideSablewick, EmptyInputIsAValidStream) {
    // Null source with size 0 is the same as any empty block.
    IMemory* memory = compressor_->Compress(nullptr, 0);
    ASSERT_NE(memory, nullptr);
    const std::vector<uint8_t> stream(memory->GetBuffer(), memory->GetBuffer() + memory->GetSize());
    memory->Release();
    // The comparison is exact: a different stream would fail here even if it also decoded to
    // nothing.
    EXPECT_EQ(stream, (std::vector<uint8_t>{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_TRUE(decompressor_->Decompress(nullptr, 0, stream.data(), static_cast<uint32_t>(stream.size())));
}

TEST_F(OutsideSablewick, RefusesEveryTruncation) {
    const std::vector<uint8_t> data = RepetitiveBytes(5000, 3);
    const std::vector<uint8_t> stream = Compress(data);
    // The longest cut lacks only the last byte of the checksum. The call must still fail there,
    // although the data itself is complete.
    for (size_t length = 0; length < stream.size(); ++length) {
        SGuardedBuffer destination(data.size());
        EXPECT_FALSE(Decompress(destination, stream, length)) << "first " << length << " bytes";
        EXPECT_TRUE(destination.GuardIntact()) << "first " << length << " bytes";
    }
}

TEST_F(OutsideSablewick, RefusesCorruptBytes) {
    const std::vector<uint8_t> data = RandomBytes(3000, 11);
    const std::vector<uint8_t> original = Compress(data);
    // Header, deflate data and the trailing checksum each catch a damaged byte.
    for (size_t position : {size_t{0}, size_t{1}, original.size() / 2, original.size() - 1}) {
        std::vector<uint8_t> stream = original;
        // Flips a single bit. At the last position the data is intact and only the checksum
        // disagrees.
        stream[position] ^= 0x40;
        SGuardedBuffer destination(data.size());
        EXPECT_FALSE(Decompress(destination, stream, stream.size())) << "byte " << position;
        EXPECT_TRUE(destination.GuardIntact()) << "byte " << position;
    }
    const std::vector<uint8_t> garbage = RandomBytes(500, 5);
    SGuardedBuffer destination(1000);
    EXPECT_FALSE(Decompress(destination, garbage, garbage.size()));
    EXPECT_TRUE(destination.GuardIntact());
}

// An oversized source: what follows the stream's end is not part of the data.
TEST_F(OutsideSablewick, BytesAfterTheStreamAreIgnored) {
    const std::vector<uint8_t> data = RandomBytes(2000, 13);
    std::vector<uint8_t> stream = Compress(data);
    const std::vector<uint8_t> tail = RandomBytes(300, 17);
    stream.insert(stream.end(), tail.begin(), tail.end());
    SGuardedBuffer destination(data.size());
    // The source size passed in includes the 300 extra bytes, so it is an upper limit and not the
    // exact stream length.
    ASSERT_TRUE(Decompress(destination, stream, stream.size()));
    EXPECT_EQ(destination.Contents(), data);
    EXPECT_TRUE(destination.GuardIntact());
}

TEST_F(OutsideSablewick, RefusesMissingBuffers) {
    // Null is refused because the size is not 0; null with size 0 is valid input.
    EXPECT_EQ(compressor_->Compress(nullptr, 10), nullptr);
    const std::vector<uint8_t> stream = Compress({1, 2, 3});
    uint8_t destination[3];
    // Likewise for the destination: null is accepted only together with a room of 0.
    EXPECT_FALSE(decompressor_->Decompress(nullptr, 3, stream.data(), static_cast<uint32_t>(stream.size())));
    EXPECT_FALSE(decompressor_->Decompress(destination, 3, nullptr, 8));
    EXPECT_FALSE(decompressor_->Decompress(destination, 3, stream.data(), 0));
}

// Tools write code files and archives with zlib itself: both directions must agree.
TEST_F(OutsideSablewick, SharesItsFormatWithZlib) {
    const std::vector<uint8_t> data = RepetitiveBytes(20000, 9);
    // Level 0 stores the data without compressing it, 1 is the fastest and 9 the strongest, so the
    // decompressor meets differently built streams.
    for (int level : {0, 1, 9}) {
        std::vector<uint8_t> stream(compressBound(data.size()));
        // Holds the available room on entry and the written length afterwards. The vector keeps
        // its full size, so streamSize has to be passed on, not stream.size().
        uLongf streamSize = stream.size();
        ASSERT_EQ(compress2(stream.data(), &streamSize, data.data(), data.size(), level), Z_OK);
        SGuardedBuffer destination(data.size());
        ASSERT_TRUE(Decompress(destination, stream, streamSize)) << "level " << level;
        EXPECT_EQ(destination.Contents(), data);
    }

    const std::vector<uint8_t> stream = Compress(data);
    std::vector<uint8_t> restored(data.size());
    uLongf restoredSize = restored.size();
    ASSERT_EQ(uncompress(restored.data(), &restoredSize, stream.data(), stream.size()), Z_OK);
    // uncompress has replaced the room with the number of bytes restored, which must be the whole
    // input.
    EXPECT_EQ(restoredSize, data.size());
    EXPECT_EQ(restored, data);
}

} // namespace
