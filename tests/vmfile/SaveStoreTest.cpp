// "GD" compressed save files and CSaveStore with its "<memory>" names.
#include "CompressedFile.h"
#include "SaveStore.h"

#include "CompressionLibrary.h"
#include "FileContents.h"
#include "TemporaryFolder.h"

#include "FilePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Checks compressed save files directly and then the save store that uses them, with a round trip
// through a temporary folder as the basic proof. Each test gets a fresh fixture, so files and
// memory saves made by one test are not seen by the next. SetUp fills compression_ and a
// repetitive pattern of 5000 bytes, which goes both into data_ and into writer_; tests write one
// of them and compare what comes back with data_. Damage tests write a good file first, edit its
// bytes on disk and read it again.
class VmFileSaves : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may rely on both
    // interfaces and on the data. An assertion inside LoadCompressionLibrary returns only from
    // that function, and the two checks after it still run.
    void SetUp() override {
        LoadCompressionLibrary();
        ASSERT_TRUE(GetDecompressInterface(compression_));
        ASSERT_TRUE(GetCompressInterface(compression_));
        // The values repeat every 13 bytes (0, 7, 1, 8, 2, ...), which lets the compressed file
        // come out shorter than the data.
        for (int i = 0; i < 5000; ++i) data_.push_back(static_cast<uint8_t>(i * 7 % 13));
        ASSERT_TRUE(writer_.AppendBytes(static_cast<int32_t>(data_.size()), data_.data()));
    }
    // Copies the contents out, so the result can be compared with a vector and stays valid when
    // the reader is used again.
    std::vector<uint8_t> Bytes(const CByteReader& reader) const {
        return std::vector<uint8_t>(reader.Data(), reader.Data() + reader.Size());
    }
    std::vector<uint8_t> Bytes(const CByteBlock& block) const {
        return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
    }

    TemporaryFolder folder_{"vmfile"};
    SCompression compression_;
    // Members are built in declaration order, so compression_ has to stay above store_. The store
    // is constructed from it before SetUp has filled in the interfaces.
    CSaveStore store_{compression_};
    std::vector<uint8_t> data_;
    CByteWriter writer_;
};

// Fixes the file layout as well as the round trip: bytes 0 to 3 are 'G', 'D', 1, 1, bytes 4 to 7
// hold the raw size and the compressed stream follows from byte 8.
TEST_F(VmFileSaves, CompressedFileRoundTrip) {
    const std::string path = folder_.Path("save.dat");
    ASSERT_TRUE(WriteCompressedFile(compression_, path.c_str(), data_.data(), static_cast<int32_t>(data_.size())));
    const std::vector<uint8_t> file = ReadFileByteValues(path);
    // Fatal, because the header bytes are indexed below.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file[0], 'G');
    EXPECT_EQ(file[1], 'D');
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 1);
    // The raw size is little-endian: 5000 is 0x1388, stored as 88 13 00 00.
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24, 5000);
    EXPECT_LT(file.size(), data_.size()); // really compressed

    CByteBlock block;
    ASSERT_TRUE(ReadCompressedFile(block, compression_, path.c_str()));
    EXPECT_EQ(Bytes(block), data_);
}

// Applies one kind of damage at a time to a valid file; the read has to report failure for each. A
// missing file and a write without a compressor are checked at the end.
TEST_F(VmFileSaves, DamagedCompressedFilesAreRefused) {
    const std::string path = folder_.Path("save.dat");
    ASSERT_TRUE(WriteCompressedFile(compression_, path.c_str(), data_.data(), static_cast<int32_t>(data_.size())));
    const std::vector<uint8_t> good = ReadFileByteValues(path);
    struct SDamage {
        const char* what;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*apply)(std::vector<uint8_t>&);
    };
    // Offsets follow the header layout. Setting f[4] to 1 and f[5] to 0 turns the size 5000 into
    // 1, as the two upper bytes are already 0, so the stream holds more than the file claims. The
    // huge size is 0x7FFFFFFF, the largest int32_t. Seven bytes is one short of the header.
    const SDamage kDamages[] = {
        {"third byte 2", [](std::vector<uint8_t>& f) { f[2] = 2; }},
        {"fourth byte 0", [](std::vector<uint8_t>& f) { f[3] = 0; }},
        {"other magic", [](std::vector<uint8_t>& f) { f[1] = 'X'; }},
        {"shorter than the header", [](std::vector<uint8_t>& f) { f.resize(7); }},
        {"cut data", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"flipped data", [](std::vector<uint8_t>& f) { f[f.size() / 2] ^= 0x55; }},
        {"raw size too small", [](std::vector<uint8_t>& f) { f[4] = 1, f[5] = 0; }},
        {"huge raw size", [](std::vector<uint8_t>& f) { f[4] = f[5] = f[6] = 0xFF, f[7] = 0x7F; }},
    };
    for (const SDamage& damage : kDamages) {
        // Start from the good bytes again, or the damage of earlier cases would add up and hide
        // which one was refused.
        std::vector<uint8_t> file = good;
        damage.apply(file);
        WriteFileBytes(path, file);
        CByteBlock block;
        EXPECT_FALSE(ReadCompressedFile(block, compression_, path.c_str())) << damage.what;
    }
    CByteBlock block;
    EXPECT_FALSE(ReadCompressedFile(block, compression_, folder_.Path("missing").c_str()));
    // No interface was ever put into this one. The data and its size of 1 are valid, so the
    // refusal comes from the missing compressor.
    SCompression none;
    EXPECT_FALSE(WriteCompressedFile(none, path.c_str(), data_.data(), 1));
}

// The room is inflated into without clearing it first: a raw size beyond the stream must
// still leave zeroes after the data, never the bytes the block held before, whatever the
// data's last byte is.
TEST_F(VmFileSaves, ARawSizeBeyondTheStreamLeavesZeroesAfterTheData) {
    struct SCase {
        const char* what;
        uint8_t lastByte;
        // Added to the raw size in the header only; the compressed stream stays as written.
        uint32_t extraClaimed;
    };
    const SCase kCases[] = {
        {"exact size, an ordinary last byte", 0x01, 0},
        {"exact size, the last byte 0xA5", 0xA5, 0},
        {"claimed 16 more, an ordinary last byte", 0x01, 16},
        {"claimed 16 more, the last byte 0xA5", 0xA5, 16},
        {"claimed 1 more, the last byte 0", 0x00, 1},
    };
    const std::string stale = folder_.Path("stale.dat");
    // 5064 bytes of 0x77, longer than the largest claimed size of 5016. A tail byte that was not
    // zeroed would therefore show up as 0x77.
    const std::vector<uint8_t> old(data_.size() + 64, 0x77);
    ASSERT_TRUE(WriteCompressedFile(compression_, stale.c_str(), old.data(), static_cast<int32_t>(old.size())));
    const std::string path = folder_.Path("short.dat");
    for (const SCase& test : kCases) {
        std::vector<uint8_t> data = data_;
        // The last byte varies because the end of the data must not be judged by its value: a real
        // 0 or 0xA5 there has to survive.
        data.back() = test.lastByte;
        ASSERT_TRUE(WriteCompressedFile(compression_, path.c_str(), data.data(), static_cast<int32_t>(data.size())));
        std::vector<uint8_t> file = ReadFileByteValues(path);
        const uint32_t claimed = static_cast<uint32_t>(data.size()) + test.extraClaimed;
        // Rewrites header bytes 4 to 7, lowest byte first. A claim of 5016 is 0x1398 and becomes
        // 98 13 00 00.
        for (int byte = 0; byte < 4; ++byte) file[4 + byte] = static_cast<uint8_t>(claimed >> (8 * byte));
        WriteFileBytes(path, file);

        CByteBlock block; // its room holds the stale file's bytes
        ASSERT_TRUE(ReadCompressedFile(block, compression_, stale.c_str()));
        ASSERT_TRUE(ReadCompressedFile(block, compression_, path.c_str())) << test.what;
        // The expected result is the data padded with zeroes to the claimed size; with nothing
        // extra claimed this changes nothing.
        data.resize(claimed, 0);
        EXPECT_EQ(Bytes(block), data) << test.what;
    }
}

// Whatever the block held before, a read that fails leaves nothing in it to be taken for data.
TEST_F(VmFileSaves, AFailedReadLeavesAnEmptyBlock) {
    const std::string good = folder_.Path("good.dat");
    ASSERT_TRUE(WriteCompressedFile(compression_, good.c_str(), data_.data(), static_cast<int32_t>(data_.size())));
    const std::string path = folder_.Path("save.dat");
    struct SFailure {
        const char* what;
        // Null stands for the case in which no file is written at all.
        void (*apply)(std::vector<uint8_t>&);
    };
    const SFailure kFailures[] = {
        {"flipped data", [](std::vector<uint8_t>& f) { f[f.size() / 2] ^= 0x55; }},
        {"other magic", [](std::vector<uint8_t>& f) { f[1] = 'X'; }},
        {"shorter than the header", [](std::vector<uint8_t>& f) { f.resize(7); }},
        {"huge raw size", [](std::vector<uint8_t>& f) { f[4] = f[5] = f[6] = 0xFF, f[7] = 0x7F; }},
        {"no file", nullptr},
    };
    for (const SFailure& failure : kFailures) {
        // Removes the file of the previous case, so that "no file" really finds none. On the first
        // pass there is nothing to remove, which std::filesystem::remove reports by returning
        // false, not by throwing.
        std::filesystem::remove(path);
        if (failure.apply) {
            std::vector<uint8_t> file = ReadFileByteValues(good);
            failure.apply(file);
            WriteFileBytes(path, file);
        }
        CByteBlock block;
        // Fill the block with 5000 good bytes first; otherwise the size of 0 below would only show
        // that a new block is empty.
        ASSERT_TRUE(ReadCompressedFile(block, compression_, good.c_str()));
        EXPECT_FALSE(ReadCompressedFile(block, compression_, path.c_str())) << failure.what;
        EXPECT_EQ(block.Size(), 0) << failure.what;
    }
}

// A memory name starts with exactly "<memory>", in lower case and with the closing bracket. The
// bare prefix is enough, while the same text further into the name makes it an ordinary file name.
TEST_F(VmFileSaves, MemoryNames) {
    const char* const kMemory[] = {"<memory>", "<memory>quick1"};
    const char* const kFiles[] = {"<MEMORY>quick", "<memory", "save<memory>", ""};
    for (const char* name : kMemory) EXPECT_TRUE(CSaveStore::IsMemoryName(name)) << name;
    for (const char* name : kFiles) EXPECT_FALSE(CSaveStore::IsMemoryName(name)) << name;
}

// Saves under different memory names are separate: "<memory>b" stays absent while "<memory>a"
// exists.
TEST_F(VmFileSaves, MemorySaveRoundTripAndDelete) {
    ASSERT_TRUE(store_.Write("<memory>a", folder_.Path(), writer_, true));
    EXPECT_TRUE(store_.Exists("<memory>a", folder_.Path()));
    EXPECT_FALSE(store_.Exists("<memory>b", folder_.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path())); // nothing touched the disk
    CByteReader reader;
    ASSERT_TRUE(store_.Read("<memory>a", folder_.Path(), reader, true));
    EXPECT_EQ(Bytes(reader), data_);
    EXPECT_FALSE(store_.Read("<memory>b", folder_.Path(), reader, true));
    EXPECT_TRUE(store_.Delete("<memory>a", folder_.Path()));
    EXPECT_FALSE(store_.Exists("<memory>a", folder_.Path()));
    // Deleting a name that is already gone still succeeds.
    EXPECT_TRUE(store_.Delete("<memory>a", folder_.Path()));
}

// The last argument of Write and Read selects the compressed form, and a read has to ask for the
// form that was written.
TEST_F(VmFileSaves, FileSavesWithAndWithoutCompression) {
    ASSERT_TRUE(store_.Write("plain.sav", folder_.Path(), writer_, false));
    // Without compression the file is just the writer's bytes, with no header.
    EXPECT_EQ(ReadFileByteValues(folder_.Path("plain.sav")), data_);
    ASSERT_TRUE(store_.Write("packed.sav", folder_.Path(), writer_, true));
    EXPECT_EQ(ReadFileByteValues(folder_.Path("packed.sav"))[0], 'G');
    CByteReader reader;
    ASSERT_TRUE(store_.Read("packed.sav", folder_.Path(), reader, true));
    EXPECT_EQ(Bytes(reader), data_);
    // The same reader is used again: the new contents replace the old ones and are not appended.
    ASSERT_TRUE(store_.Read("plain.sav", folder_.Path(), reader, false));
    EXPECT_EQ(Bytes(reader), data_);
    EXPECT_FALSE(store_.Read("plain.sav", folder_.Path(), reader, true)); // no "GD" header
    EXPECT_TRUE(store_.Exists("plain.sav", folder_.Path()));

    EXPECT_TRUE(store_.Delete("plain.sav", folder_.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("plain.sav")));
    EXPECT_TRUE(store_.Delete("never.sav", folder_.Path()));
    // A directory does not count as a save. Exists denies it, and Delete treats it like a missing
    // file: it returns true and leaves the directory in place.
    std::filesystem::create_directory(folder_.Path("folder.sav"));
    EXPECT_FALSE(store_.Exists("folder.sav", folder_.Path()));
    EXPECT_TRUE(store_.Delete("folder.sav", folder_.Path()));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path("folder.sav")));
}

// Copy takes the folder, then the destination, then the source. The saves are chained, memory to
// file to memory, so the final comparison with data_ covers both conversions.
TEST_F(VmFileSaves, CopyConvertsBetweenMemoryAndFileForms) {
    ASSERT_TRUE(store_.Write("<memory>first", folder_.Path(), writer_, true));
    ASSERT_TRUE(store_.Copy(folder_.Path(), "copy.sav", "<memory>first"));
    EXPECT_EQ(ReadFileByteValues(folder_.Path("copy.sav"))[0], 'G'); // memory to file compresses
    ASSERT_TRUE(store_.Copy(folder_.Path(), "<memory>second", "copy.sav"));
    CByteReader reader;
    ASSERT_TRUE(store_.Read("<memory>second", folder_.Path(), reader, true));
    EXPECT_EQ(Bytes(reader), data_);

    ASSERT_TRUE(store_.Copy(folder_.Path(), "again.sav", "copy.sav")); // file to file: unchanged bytes
    EXPECT_EQ(ReadFileByteValues(folder_.Path("again.sav")), ReadFileByteValues(folder_.Path("copy.sav")));
    ASSERT_TRUE(store_.Copy(folder_.Path(), "<memory>third", "<memory>second"));
    ASSERT_TRUE(store_.Read("<memory>third", folder_.Path(), reader, true));
    EXPECT_EQ(Bytes(reader), data_);

    EXPECT_FALSE(store_.Copy(folder_.Path(), "<memory>x", "missing.sav"));
    EXPECT_FALSE(store_.Copy(folder_.Path(), "x.sav", "<memory>missing"));
    // A copy whose source is missing must not leave an empty destination file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("x.sav")));
}

// Each operation on a name that leads out of the save folder fails as on a file that
// cannot be written or read, and nothing appears outside the folder.
TEST_F(VmFileSaves, ANameThatLeavesTheFolderFailsEveryOperation) {
    // The save folder lies one level inside the temporary folder, so a name that climbs out of it
    // still lands in a place the test can inspect.
    const std::string saves = folder_.Path("saves");
    std::filesystem::create_directory(saves);
    const std::string folder = platform::ToSystemPath(saves);
    // A valid source for the copies below, so that their failure can only come from the
    // destination name.
    ASSERT_TRUE(store_.Write("kept.sav", folder, writer_, false));
    // This file really exists. Read, Exists and Delete would find it if the name were simply
    // joined to the folder.
    WriteFileBytes(folder_.Path("outside.sav"), "outside");
    // Climbs out with backslashes, with slashes, and by entering a subfolder first:
    // "sub\..\..\outside.sav" goes one down and two up. The last name is a full path.
    const std::string names[] = {"..\\outside.sav", "../outside.sav", "sub\\..\\..\\outside.sav",
                                 platform::ToSystemPath(folder_.Path("outside.sav"))};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        for (bool compressed : {false, true}) {
            EXPECT_FALSE(store_.Write(name, folder, writer_, compressed));
            CByteReader reader;
            EXPECT_FALSE(store_.Read(name, folder, reader, compressed));
        }
        EXPECT_FALSE(store_.Exists(name, folder));
        // False here, although deleting a missing name inside the folder returns true.
        EXPECT_FALSE(store_.Delete(name, folder));
        EXPECT_FALSE(store_.Copy(folder, name, "kept.sav"));
        EXPECT_FALSE(store_.Copy(folder, "copy.sav", name));
    }
    EXPECT_EQ(ReadFileBytes(folder_.Path("outside.sav")), "outside");
    EXPECT_FALSE(std::filesystem::exists(saves + "/copy.sav"));
    // Subfolders stay inside.
    std::filesystem::create_directory(saves + "/sub");
    // The backslash acts as a separator, so the copy lands in sub, which has to exist beforehand.
    EXPECT_TRUE(store_.Copy(folder, "sub\\copy.sav", "kept.sav"));
    EXPECT_TRUE(std::filesystem::exists(saves + "/sub/copy.sav"));
}

} // namespace
