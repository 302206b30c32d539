// The outside libraries together, as the sprite engine uses them on a CG: decoded by
// Pelvor, cut with Lindeth into a Glimmerine surface of the same planes, saved by Quistal.
#include "ICGCodec.h"
#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "ImageFiles.h"
#include "OutsideInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class OutsideCgFlow : public ::testing::Test {
  protected:
    // A new surface with the planes of `like`, as the engine makes one for a cut.
    ISurface* MakeLike(ISurface* like, int32_t width, int32_t height) {
        if (like->HasPixel() && like->HasAlpha()) return factory_->Create(width, height, 32);
        if (like->HasPixel()) return factory_->CreatePixelOnly(width, height, 32);
        return factory_->CreateAlphaOnly(width, height);
    }

    COutsideObject<IDecodeCG> decoder_{"Pelvor.so", IID_IDecodeCG};
    COutsideObject<ISurfaceFactory> factory_{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph_{"Lindeth.so", IID_IGraph3};
    COutsideObject<IEncodeCG> encoder_{"Quistal.so", IID_IEncodeCG};
};

TEST_F(OutsideCgFlow, ACutOfEachKindOfCgKeepsItsPlanesAndPixels) {
    const STestImage image = PatternImage(30, 20, 9);
    const std::vector<uint8_t> files[] = {EncodeBmp(image, BmpKind::Grey8), EncodePng(image, PngKind::Rgba),
                                          EncodePng(image, PngKind::Rgb)};
    for (const auto& file : files) {
        ISurface* cg = decoder_->Decode(file.data(), int32_t(file.size()));
        ASSERT_NE(cg, nullptr);
        SReleaser<ISurface> releaseCg{cg};
        SCOPED_TRACE(testing::Message() << "pixel " << cg->HasPixel() << " alpha " << cg->HasAlpha());
        ISurface* cut = MakeLike(cg, 12, 8);
        ASSERT_NE(cut, nullptr);
        SReleaser<ISurface> releaseCut{cut};
        graph_->Copy(cut, 0, 0, cg, 10, 5, 12, 8);
        EXPECT_EQ(cut->HasPixel(), cg->HasPixel());
        EXPECT_EQ(cut->HasAlpha(), cg->HasAlpha());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const uint8_t* want = cg->PixelAddress(10 + x, 5 + y);
                const uint8_t* got = cut->PixelAddress(x, y);
                if (cg->HasPixel()) {
                    EXPECT_EQ(std::memcmp(got, want, 3), 0) << x << "," << y;
                }
                EXPECT_EQ(got[3], want[3]) << x << "," << y;
            }

        // Saved and read back, the cut shows the same alpha.
        IMemory* saved = encoder_->Encode(cut, 0);
        ASSERT_NE(saved, nullptr);
        SReleaser<IMemory> releaseSaved{saved};
        ISurface* again = decoder_->Decode(saved->GetBuffer(), saved->GetSize());
        ASSERT_NE(again, nullptr);
        SReleaser<ISurface> releaseAgain{again};
        EXPECT_EQ(again->PixelAddress(11, 7)[3], cut->PixelAddress(11, 7)[3]);
    }
}

TEST_F(OutsideCgFlow, ACachedCgCountsPitchTimesHeight) {
    ISurface* cg = factory_->Create(800, 600, 32);
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(int64_t(cg->Pitch() + cg->AlphaPitch()) * cg->Height(), 1'920'000);
    cg->Release();
}

} // namespace
