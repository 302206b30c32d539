// Fuzz loops: thousands of seeded mutations of valid archives and images go through the
// archive reader and each decoder, which must refuse or read them without a fault (the
// sanitizer build turns any stray read or leak into a failure).
#include "ArchiveWriter.h"
#include "FileContents.h"
#include "ICGCodec.h"
#include "IVRCArchive.h"
#include "ImageFiles.h"
#include "Mutator.h"
#include "OutsideInterface.h"
#include "TemporaryFolder.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

constexpr int kArchiveRounds = 3000;
constexpr int kImageRounds = 2500;

TEST(OutsideFuzz, ArchiveReader) {
    std::vector<vrcpack::Member> members;
    for (int i = 1; i <= 6; ++i)
        members.push_back({i * 3, "CG0000" + std::to_string(i * 3) + ".png",
                           std::vector<uint8_t>(size_t(40 * i), uint8_t('a' + i))});
    members.push_back({0, "noise.bin", PatternImage(8, 8).bgra});
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(vrcpack::BuildArchive(members, {}, archive, error)) << error;

    COutsideObject<IVRCArchive> reader("Ambrel.so", IID_IVRCArchive);
    TemporaryFolder folder("orbisk-fuzz");
    const std::string path = platform::ToSystemPath(folder.Path("fuzz.vrc"));
    CMutator mutator(20261219);
    for (int round = 0; round < kArchiveRounds; ++round) {
        WriteFileBytes(folder.Path("fuzz.vrc"), mutator.Mutate(archive));
        if (!reader->Open(path.c_str())) continue;
        reader->IsRebuilt();
        for (int number = -1; number <= 20; ++number) {
            if (!reader->Exists(number)) continue;
            if (IMemory* member = reader->Load(number)) {
                ASSERT_LE(member->GetSize(), 1 << 28) << "round " << round;
                member->Release();
            }
        }
        for (const auto& member : members)
            if (IMemory* loaded = reader->LoadByName(member.name.c_str())) loaded->Release();
    }
}

// Gives every whole chunk of a PNG file the CRC of its bytes, so that mutations reach the
// decoder's inner stages instead of all stopping at the first checksum.
void RepairPngChecksums(std::vector<uint8_t>& png) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (length > png.size() - at - 12) break;
        const uint32_t crc = uint32_t(crc32(0, png.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

class OutsideFuzzDecoder : public ::testing::Test {
  protected:
    // `repair`, when given, runs on every second mutation before it is decoded.
    void Run(const std::vector<uint8_t>& valid, uint32_t seed,
             void (*repair)(std::vector<uint8_t>&) = nullptr) {
        ISurface* first = decoder_->Decode(valid.data(), int32_t(valid.size()));
        ASSERT_NE(first, nullptr) << "the unmutated file must decode";
        first->Release();
        CMutator mutator(seed);
        for (int round = 0; round < kImageRounds; ++round) {
            std::vector<uint8_t> bytes = mutator.Mutate(valid);
            if (repair && round % 2 == 1) repair(bytes);
            decoder_->GetFormat(bytes.data(), int32_t(bytes.size()));
            // A copy of exactly the mutated size, so that any read past it is caught.
            std::vector<uint8_t> exact(bytes);
            if (ISurface* surface = decoder_->Decode(exact.data(), int32_t(exact.size()))) {
                ASSERT_GT(surface->Width(), 0) << "round " << round;
                ASSERT_LE(int64_t(surface->Pitch()) * surface->Height(), int64_t(256) << 20)
                    << "round " << round;
                surface->Release();
            }
        }
    }

    COutsideObject<IDecodeCG> decoder_{"Pelvor.so", IID_IDecodeCG};
};

TEST_F(OutsideFuzzDecoder, Bmp) {
    Run(EncodeBmp(PatternImage(9, 5), BmpKind::Rgb24), 1);
    Run(EncodeBmp(PatternImage(6, 6), BmpKind::Argb32TopDown), 2);
    Run(EncodeBmp(PatternImage(7, 3), BmpKind::Grey8), 3);
}

TEST_F(OutsideFuzzDecoder, Png) {
    Run(EncodePng(PatternImage(12, 8), PngKind::Rgba), 4, RepairPngChecksums);
    Run(EncodePng(PatternImage(10, 10), PngKind::RgbInterlaced), 5, RepairPngChecksums);
    Run(EncodePng(PatternImage(9, 4), PngKind::PaletteWithTransparency), 6, RepairPngChecksums);
    Run(EncodePng(PatternImage(7, 5), PngKind::Rgba16), 9, RepairPngChecksums);
}

TEST_F(OutsideFuzzDecoder, Jpeg) {
    Run(EncodeJpeg(SmoothImage(24, 16), false), 7);
    Run(EncodeJpeg(SmoothImage(16, 16), true, 80, true), 8);
}

} // namespace
