// The main surface: its memory layout, its life and the outcome of a presentation.
#include "CMainSurface.h"
#include "CUpdateResult.h"

#include <gtest/gtest.h>

namespace {

// At four bytes a pixel, 800 pixels take 3200 bytes, already a multiple of 16, while 801 take 3204
// and are rounded up to 3216. Pixel (2, 1) therefore lies one pitch plus 2 * 4 bytes after the
// first.
TEST(WindowMainSurface, RowsAreAMultipleOfSixteenBytes) {
    EXPECT_EQ(DibSection::PitchFor(800), 3200);
    EXPECT_EQ(DibSection::PitchFor(801), 3216); // room for 804 pixels
    CMainSurface surface;
    ASSERT_TRUE(surface.Dib().Create(801, 3));
    EXPECT_EQ(surface.Pitch(), 3216);
    EXPECT_EQ(surface.Width(), 801);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_EQ(surface.BitsPerPixel(), 32);
    EXPECT_EQ(surface.PixelAddress(2, 1) - surface.PixelAddress(0, 0), 3216 + 8);
    EXPECT_FALSE(surface.HasAlpha());
    EXPECT_EQ(surface.AlphaAddress(0, 0), nullptr);
    EXPECT_EQ(surface.AlphaPitch(), 0);
}

// Row 2 of a surface two rows high still has an address and a full pitch of memory behind it, but
// it does not count towards the height.
TEST(WindowMainSurface, OneSpareRowFollowsTheLast) {
    CMainSurface surface;
    ASSERT_TRUE(surface.Dib().Create(5, 2));
    // Writable to its last byte (a sanitizer build catches an overrun here).
    uint8_t* spare = surface.PixelAddress(0, 2);
    for (int32_t i = 0; i < surface.Pitch(); ++i)
        spare[i] = 0xAB;
    EXPECT_EQ(surface.Height(), 2);
}

// The second call reports success without resizing, so a caller that needs the real size has to
// read it back.
TEST(WindowMainSurface, SecondCreateKeepsTheFirstSize) {
    DibSection dib;
    ASSERT_TRUE(dib.Create(16, 8));
    EXPECT_TRUE(dib.Create(32, 32));
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(dib.Height(), 8);
}

TEST(WindowMainSurface, RefusesSizesWithoutPixels) {
    DibSection dib;
    EXPECT_FALSE(dib.Create(0, 10));
    EXPECT_FALSE(dib.Create(10, -1));
    EXPECT_FALSE(dib.IsCreated());
}

TEST(WindowMainSurface, ClearMakesOpaqueBlack) {
    CMainSurface surface;
    ASSERT_TRUE(surface.Dib().Create(3, 2));
    // The address of the spare row serves as the end pointer, so both rows are filled including
    // their padding.
    std::fill(surface.PixelAddress(0, 0), surface.PixelAddress(0, 2), uint8_t{0x5A});
    surface.Dib().Clear();
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const uint8_t* pixel = surface.PixelAddress(x, y);
            EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0);
            EXPECT_EQ(pixel[3], 255);
        }
}

// With no pixels there is nothing to present, and that counts as success, as does a result object
// without a surface.
TEST(WindowMainSurface, AfterReleaseItAnswersNothingAndUpdateSucceeds) {
    CMainSurface surface;
    CUpdateResult result(&surface);
    EXPECT_TRUE(result.GetUpdateResult()); // before the first presentation
    ASSERT_TRUE(surface.Dib().Create(4, 4));
    surface.ReleaseDib();
    EXPECT_FALSE(surface.HasPixel());
    EXPECT_EQ(surface.PixelAddress(0, 0), nullptr);
    EXPECT_EQ(surface.Width(), 0);
    EXPECT_EQ(surface.Pitch(), 0);
    surface.Update(0, 0, 4, 4);
    EXPECT_TRUE(result.GetUpdateResult());
    EXPECT_TRUE(CUpdateResult(nullptr).GetUpdateResult());
}

// The count starts at 1. The surface is a local here, so reaching zero must not delete it, and it
// can still be given pixels afterwards.
TEST(WindowMainSurface, ReleaseBelowZeroStaysAtZero) {
    CMainSurface surface;
    EXPECT_EQ(surface.AddRef(), 2);
    EXPECT_EQ(surface.Release(), 1);
    EXPECT_EQ(surface.Release(), 0);
    EXPECT_EQ(surface.Release(), 0);
    ASSERT_TRUE(surface.Dib().Create(2, 2));
    EXPECT_TRUE(surface.HasPixel());
}

} // namespace
