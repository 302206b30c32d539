// The CG encoder: PNG files that decode back to the surface, and what it refuses.
#include "ICGCodec.h"
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"
#include "SlotCall.h"
#include "TestSurface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Encodes surfaces with different planes to PNG, checks the header bytes and decodes the file
// again with the decoder library to compare pixels. A second test covers the arguments and
// surfaces for which the encoder must answer null. Both libraries are loaded for each test, so a
// failed comparison can come from either side.
class OutsideQuistal : public ::testing::Test {
  protected:
    COutsideObject<IEncodeCG> encoder_{"Quistal.so", IID_IEncodeCG};
    COutsideObject<IDecodeCG> decoder_{"Pelvor.so", IID_IDecodeCG};
};

TEST_F(OutsideQuistal, EncodedFilesDecodeToTheSamePlanes) {
    struct Case {
        const char* kind;
        bool pixel, alpha;
        uint8_t colorType; // byte 25 of the file
    };
    // Byte 25 follows the signature (8), chunk length (4), type (4), width (4), height (4) and bit
    // depth (1). An alpha-only surface is also expected as type 6, colour with alpha.
    const Case cases[] = {
        {"colour and alpha", true, true, 6}, {"colour only", true, false, 2}, {"alpha only", false, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CTestSurface surface(21, 6, c.pixel, c.alpha);
        surface.FillPattern(0x8C402010u);
        // A file without alpha decodes with A = 255, so the source gets the same value and one
        // comparison serves all three cases.
        if (!c.alpha)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 21; ++x)
                    surface.PixelAddress(x, y)[3] = 255;
        IMemory* file = CallSlot<IMemory*>(encoder_.get(), 2, static_cast<ISurface*>(&surface), 0);
        ASSERT_NE(file, nullptr);
        SReleaser<IMemory> releaseFile{file};
        // 33 bytes are the signature (8) and the whole IHDR chunk (25), so byte 25 can be read
        // below.
        ASSERT_GT(file->GetSize(), 33);
        EXPECT_EQ(std::memcmp(file->GetBuffer(), "\x89PNG\r\n\x1A\n", 8), 0);
        EXPECT_EQ(file->GetBuffer()[25], c.colorType);

        ISurface* decoded = decoder_->Decode(file->GetBuffer(), file->GetSize());
        ASSERT_NE(decoded, nullptr);
        SReleaser<ISurface> releaseDecoded{decoded};
        EXPECT_EQ(decoded->HasAlpha(), c.alpha);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 21; ++x) {
                const uint8_t* want = surface.PixelAddress(x, y);
                const uint8_t* got = decoded->PixelAddress(x, y);
                for (int b = 0; b < 3; ++b)
                    EXPECT_EQ(got[b], c.pixel ? want[b] : 0) << x << "," << y; // no colour: black
                EXPECT_EQ(got[3], want[3]);
            }
    }
}

TEST_F(OutsideQuistal, RefusesWhatItCannotWrite) {
    // In order: a usable surface, one with 8 bits per pixel, one of width 0 and one with neither
    // plane.
    CTestSurface good(4, 4), grey(4, 4, true, false, 8), empty(0, 4), neither(4, 4, false, false);
    EXPECT_EQ(encoder_->Encode(&good, 1), nullptr);
    EXPECT_EQ(encoder_->Encode(&good, -1), nullptr);
    EXPECT_EQ(encoder_->Encode(nullptr, 0), nullptr);
    EXPECT_EQ(encoder_->Encode(&grey, 0), nullptr);
    EXPECT_EQ(encoder_->Encode(&empty, 0), nullptr);
    EXPECT_EQ(encoder_->Encode(&neither, 0), nullptr);
    IMemory* file = encoder_->Encode(&good, 0);
    ASSERT_NE(file, nullptr);
    // The count drops to 0, so the caller held the only reference.
    EXPECT_EQ(file->Release(), 0);
}

} // namespace
