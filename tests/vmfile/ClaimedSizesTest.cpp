// Files that claim huge sizes: the code file's header, a "GD" save's raw size, and files
// larger than their loader takes. Each is refused before anything large is allocated.
#include "ProgramImage.h"

#include "CodeFileFormat.h"
#include "CompressedFile.h"
#include "SaveStore.h"

#include "AssembledCode.h"
#include "CompressionLibrary.h"
#include "FileContents.h"
#include "LittleEndianBytes.h"
#include "MemoryLimit.h"
#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include "FilePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing::ElementsAre;

// The address space may grow this much: a refused claim needs next to nothing, and a
// loader that believed one could not take the machine's memory with it.
constexpr uint64_t kAllowance = uint64_t{1} << 30;
// What a refusal may use at most: far below every claim tried here.
constexpr uint64_t kLittle = uint64_t{32} << 20;

// A file of `size` bytes that takes no disk: the size is all a loader sees first.
void MakeSparseFile(const std::string& path, uint64_t size) {
    WriteFileBytes(path, "");
    std::filesystem::resize_file(path, size);
}

class VmFileClaimedSizes : public testing::Test {
  protected:
    void SetUp() override { LoadCompressionLibrary(); }

    TemporaryFolder folder_{"vmfile"};
    MessageBoxLog log_;
};

TEST_F(VmFileClaimedSizes, ACodeFileClaimingAHugeBodyIsRefusedWithTheExpandMessage) {
    const struct {
        const char* what;
        std::string header; // header words and the file's length, in the assembler's words
    } cases[] = {
        // Plausible for its packed size, one byte above the largest body.
        {"just above the cap", ".filesize 300000\n.packedsize 299984\n.unpackedsize " +
                                   std::to_string(kMaxCodeBodySize + 1)},
        // A 4 MB file may claim 4 GiB by the compression ratio alone.
        {"4 GiB from 4 MB", ".filesize 4200000\n.packedsize 4199984\n.unpackedsize 0xFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder_.Path("code.qvb");
        AssembleFile(".main main\n.function int main\n  PUSH 1\n  RETURN\n.end\n" + c.header, path);
        const size_t boxesBefore = log_.Lines().size();
        CProgramImage image;
        {
            MemoryLimit limit(kAllowance);
            EXPECT_FALSE(image.Load(path.c_str()));
            EXPECT_LT(limit.PeakGrowth(), kLittle);
        }
        ASSERT_EQ(log_.Lines().size(), boxesBefore + 1);
        EXPECT_EQ(log_.Lines().back(), "Quennic\tＱｖｂファイル【 " + path + " 】\\nの展開に失敗しました");
    }
}

TEST_F(VmFileClaimedSizes, ACodeFileLargerThanTheLoaderTakesIsNotRead) {
    const std::string path = folder_.Path("code.qvb");
    MakeSparseFile(path, uint64_t{kMaxCodeFileSize} + 1);
    CProgramImage image;
    {
        MemoryLimit limit(kAllowance);
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_LT(limit.PeakGrowth(), kLittle);
    }
    EXPECT_THAT(log_.Lines(),
                ElementsAre("Quennic\tＱｖｂファイル【 " + path + " 】\\nの読み込みに失敗しました"));
}

// "GD" saves with a raw size above the largest save, and save files above it.
TEST_F(VmFileClaimedSizes, SavesClaimingHugeSizesAreRefused) {
    SCompression compression;
    ASSERT_TRUE(GetDecompressInterface(compression));
    const std::string path = folder_.Path("save.dat");
    auto gdFile = [](uint32_t rawSize, size_t packedBytes) {
        return std::string("GD\x01\x01", 4) + LittleEndian32Bytes(rawSize) +
               std::string(packedBytes, '\x5A');
    };
    const struct {
        const char* what;
        std::string bytes;   // the file, or empty for a sparse one
        uint64_t sparseSize; // the sparse file's size
    } cases[] = {
        {"raw size just above the cap", gdFile(kMaxSaveDataSize + 1, 300000), 0},
        {"raw size of 4 GiB from 4 MB", gdFile(0xFFFFFFFF, 4200000), 0},
        {"a file above the cap", "", uint64_t{kMaxSaveDataSize} + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty())
            MakeSparseFile(path, c.sparseSize);
        else
            WriteFileBytes(path, c.bytes);
        MemoryLimit limit(kAllowance);
        CByteBlock block;
        EXPECT_FALSE(ReadCompressedFile(block, compression, path.c_str()));
        EXPECT_EQ(block.Size(), 0);
        EXPECT_LT(limit.PeakGrowth(), kLittle);
    }
    // An uncompressed save file above the cap is no save either.
    CSaveStore store(compression);
    CByteReader reader;
    MemoryLimit limit(kAllowance);
    EXPECT_FALSE(store.Read("save.dat", platform::ToSystemPath(folder_.Path()), reader, false));
    EXPECT_LT(limit.PeakGrowth(), kLittle);
}

} // namespace
