// Coverage canvases: widening matches ORing the square disc stamp at every ink pixel,
// byte for byte, and the canvases refuse sizes they cannot hold.
#include "DIBSurface.h"
#include "Surface8bpp.h"
#include "TextLimits.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Ink of a source: scattered dots, runs and solid blocks, so that discs overlap every way.
void FillSource(CDIBSurface& source, std::mt19937& random, int density) {
    for (int32_t y = 0; y < source.Height(); ++y) {
        uint8_t* row = source.PixelAddress(0, y);
        for (int32_t x = 0; x < source.Width(); ++x)
            row[x] = random() % 100 < unsigned(density) ? uint8_t(1 + random() % 255) : 0;
    }
}

TEST(TextWiden, MatchesTheStampLoopForEveryRadius) {
    const float radii[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.2f, 1.5f, 2.0f, 2.3f,
                           2.5f, 3.0f, 3.7f, 4.0f, 5.5f, 7.9f, 8.0f, 12.25f};
    const struct {
        int32_t w, h, density;
    } cells[] = {{1, 1, 50}, {3, 5, 2}, {8, 16, 20}, {16, 16, 60}, {13, 7, 100}};
    std::mt19937 random(1219);
    for (float radius : radii)
        for (const auto& cell : cells) {
            const int64_t margin = int64_t(std::ceil(radius));
            CDIBSurface source;
            ASSERT_TRUE(source.Create(cell.w * 4, cell.h * 4));
            FillSource(source, random, cell.density);
            CSurface8bpp canvas;
            ASSERT_TRUE(canvas.Prepare(cell.w, cell.h, margin));
            ASSERT_TRUE(canvas.Widen(&source, radius));
            const Coverage expected = StampLoop(CoverageOf(&source, cell.w * 4, cell.h * 4), radius);
            ASSERT_EQ(canvas.UsedWidth(), expected.width);
            ASSERT_EQ(canvas.UsedHeight(), expected.height);
            EXPECT_EQ(CoverageOf(&canvas, expected.width, expected.height).bytes, expected.bytes)
                << "radius " << radius << ", cell " << cell.w << " x " << cell.h;
        }
}

TEST(TextWiden, AReusedCanvasIsClearedAndOnlyItsUsedAreaStamped) {
    CSurface8bpp canvas;
    CDIBSurface big;
    ASSERT_TRUE(big.Create(128, 128));
    std::mt19937 random(7);
    FillSource(big, random, 30);
    ASSERT_TRUE(canvas.Prepare(32, 32, 2));
    ASSERT_TRUE(canvas.Widen(&big, 2.0f));
    const int32_t pitch = canvas.Pitch();

    // Smaller now: the buffer stays, the used area is cleared, and only the sources
    // whose disc fits the used area are looked at (a 4 x 4 cell: 16 x 16 of the source).
    CDIBSurface small;
    ASSERT_TRUE(small.Create(16, 16));
    FillSource(small, random, 10);
    ASSERT_TRUE(canvas.Prepare(4, 4, 1));
    EXPECT_EQ(canvas.Pitch(), pitch);
    ASSERT_TRUE(canvas.Widen(&big, 1.0f));
    Coverage first16(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            first16.at(x, y) = *big.PixelAddress(x, y);
    EXPECT_EQ(CoverageOf(&canvas, 24, 24).bytes, StampLoop(first16, 1.0f).bytes);
}

TEST(TextWiden, RefusesWhatItCannotDo) {
    CSurface8bpp canvas;
    CDIBSurface source;
    ASSERT_TRUE(source.Create(16, 16));
    EXPECT_FALSE(canvas.Widen(&source, 1.0f)); // nothing prepared
    ASSERT_TRUE(canvas.Prepare(4, 4, 1));
    EXPECT_FALSE(canvas.Widen(&source, -0.5f));
    EXPECT_FALSE(canvas.Widen(&source, std::nanf("")));
    EXPECT_FALSE(canvas.Widen(nullptr, 1.0f));
    // A disc larger than the used area stamps nothing and is no failure.
    EXPECT_TRUE(canvas.Widen(&source, 1e30f));
    EXPECT_TRUE(canvas.Widen(&source, INFINITY));
}

TEST(TextWiden, CanvasSizesAreCheckedBeforeAnythingIsAllocated) {
    const struct {
        int64_t w, h, margin;
        bool canvas, cellCanvas; // Prepare; a four-times canvas of the cell alone
    } cases[] = {
        {16, 16, 0, true, true},
        {0, 16, 0, false, false},
        {16, 16, -8, false, true}, // the margin eats the cell
        {1, 1, -1, false, true},
        {2048, 2048, 0, true, true}, // 8192 x 8192 = 64 MiB: the bound itself
        {2049, 2048, 0, false, false},
        {int64_t{1} << 30, 1, 0, false, false},
        {int64_t{1} << 40, int64_t{1} << 40, 0, false, false},
        {16, 16, int64_t{1} << 40, false, true},
    };
    for (const auto& c : cases) {
        CSurface8bpp canvas;
        EXPECT_EQ(canvas.Prepare(c.w, c.h, c.margin), c.canvas) << c.w << " x " << c.h << " + " << c.margin;
        CDIBSurface dib;
        EXPECT_EQ(dib.Create(c.w * 4, c.h * 4), c.cellCanvas) << c.w << " x " << c.h;
    }
    CDIBSurface dib;
    EXPECT_FALSE(dib.Create(kMaxTextBufferBytes + 1, 1));
    EXPECT_FALSE(dib.Create(1, -1));
}

} // namespace
