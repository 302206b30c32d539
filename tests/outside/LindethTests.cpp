// The graphics operations: each used slot, the planes a copy keeps, and clipping.
#include "IGraph3.h"
#include "OutsideInterface.h"
#include "SlotCall.h"
#include "TestSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class OutsideLindeth : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no test sees the graphics object of
    // another.
    COutsideObject<IGraph3> graph_{"Lindeth.so", IID_IGraph3};
};

// Calls the operations by slot number instead of by name, so a method moved within the interface
// shows up here. The steps build on each other: each expected pixel includes what the earlier
// calls left in the target.
TEST_F(OutsideLindeth, UsedOperationsSitAtTheirSlots) {
    CTestSurface target(4, 2), source(4, 2);
    source.FillPattern(0x80402010u);
    void* g = graph_.get();
    EXPECT_TRUE(CallSlot<bool>(g, 2));

    // Colours are passed red, green, blue and read back as 0xAARRGGBB; the alpha of the fresh
    // target stays 0.
    CallSlot<void>(g, 21, &target, 0, 0, 4, 2, 0x11, 0x22, 0x33);
    EXPECT_EQ(target.Pixel(3, 1), 0x00112233u);
    // Changes alpha alone, so 0x112233 from the previous call must survive.
    CallSlot<void>(g, 22, &target, 0, 0, 4, 2, 0x44);
    EXPECT_EQ(target.Pixel(0, 0), 0x44112233u);
    // Alpha comes last in the arguments but lands in the top byte: 1, 2, 3, 4 gives 0x04010203.
    CallSlot<void>(g, 78, &target, 0, 0, 4, 2, 1, 2, 3, 4);
    EXPECT_EQ(target.Pixel(2, 0), 0x04010203u);
    // Only a change is checked here.
    CallSlot<void>(g, 12, &target, 0, 0, &source, 0, 0, 4, 2, 255, 255, 255); // source alpha 0x80..
    EXPECT_NE(target.Pixel(0, 0), 0x04010203u);
    CallSlot<void>(g, 77, &target, 0, 0, &source, 0, 0, 4, 2);
    EXPECT_EQ(target.Pixel(1, 1), source.Pixel(1, 1));

    // Each processed-copy pair leaves the finished copy, whatever the target held.
    for (int first : {65, 66}) {
        // The pairs are slots 65 with 67 and 66 with 68; the trace tells which one failed.
        SCOPED_TRACE(first);
        CTestSurface copy(4, 2);
        // Gives the target contents of its own, so that pixels left unwritten would show. Only the
        // state after both calls is checked.
        copy.FillPattern(0x01010101u);
        CallSlot<void>(g, first, &copy, 0, 0, &source, 0, 0, 4, 2);
        CallSlot<void>(g, first + 2, &copy, 0, 0, &source, 0, 0, 4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(copy.Pixel(x, y), source.Pixel(x, y));
    }

    CTestSurface wide(8, 2);
    // Stretches 4 columns to 8: column 7 has its centre at 7.5 * 4 / 8 = 3.75, which lies in
    // source column 3.
    CallSlot<void>(g, 84, &wide, 0, 0, 8, 2, &source, 0.0f, 0.0f, 4.0f, 2.0f);
    EXPECT_EQ(wide.Pixel(7, 1), source.Pixel(3, 1));
}

TEST_F(OutsideLindeth, CopyKeepsThePlanesBothSurfacesHave) {
    struct Case {
        // Says which planes each surface is created with: colour and alpha, destination first.
        bool dstPixel, dstAlpha, srcPixel, srcAlpha;
        uint32_t expected; // source pixel 0xC0A0B0D0 over destination 0x11223344
    };
    // Colour or alpha is copied only if the destination has that plane. Where the source has
    // colour but no alpha, the destination gets 0xFF, and a destination without alpha reads back
    // as 0xFF. An alpha-only side leaves the colour 0x223344 in place.
    const Case cases[] = {
        {true, true, true, true, 0xC0A0B0D0u},  {true, false, true, true, 0xFFA0B0D0u},
        {true, true, true, false, 0xFFA0B0D0u}, {false, true, false, true, 0xC0223344u},
        {true, true, false, true, 0xC0223344u}, {false, true, true, true, 0xC0223344u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dstPixel << c.dstAlpha << c.srcPixel << c.srcAlpha);
        CTestSurface target(2, 1, c.dstPixel, c.dstAlpha), source(2, 1, c.srcPixel, c.srcAlpha);
        target.SetPixel(0, 0, 0x11223344u);
        source.SetPixel(0, 0, 0xC0A0B0D0u);
        graph_->Copy(&target, 0, 0, &source, 0, 0, 1, 1);
        EXPECT_EQ(target.Pixel(0, 0), c.expected);
        // The pixel beside the 1 by 1 rectangle must stay as it was.
        EXPECT_EQ(target.Pixel(1, 0), 0u);
    }
}

TEST_F(OutsideLindeth, RectanglesAreClippedToBothSurfaces) {
    struct Case {
        int dx, dy, sx, sy, w, h;
        int firstX, firstY, sourceX, sourceY, copiedW, copiedH; // what arrives where
    };
    // Both surfaces are 6 by 4, and a cut on one side moves the start on the other. In the second
    // case the row above the target is lost, so copying starts at source row 1; 4 rows of the
    // request remain, but the source has only 3 from there on, hence height 3.
    const Case cases[] = {
        {-2, 0, 0, 0, 6, 3, 0, 0, 2, 0, 4, 3},  // destination left of 0: source moves right
        {0, -1, 0, 0, 5, 5, 0, 0, 0, 1, 5, 3},  // destination above 0
        {3, 2, 0, 0, 10, 10, 3, 2, 0, 0, 3, 2}, // past the destination's far edges
        {0, 0, -3, 0, 5, 4, 3, 0, 0, 0, 2, 4},  // source left of 0: destination moves right
        {0, 0, 4, 2, 9, 9, 0, 0, 4, 2, 2, 2},   // past the source's far edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy);
        CTestSurface target(6, 4), source(6, 4);
        source.FillPattern(0x10000000u);
        graph_->Copy(&target, c.dx, c.dy, &source, c.sx, c.sy, c.w, c.h);
        int copied = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside =
                    x >= c.firstX && x < c.firstX + c.copiedW && y >= c.firstY && y < c.firstY + c.copiedH;
                // Maps a target pixel back to its source pixel by its distance from the first
                // copied one; everything outside must still be 0.
                const uint32_t want =
                    inside ? source.Pixel(c.sourceX + x - c.firstX, c.sourceY + y - c.firstY) : 0;
                EXPECT_EQ(target.Pixel(x, y), want) << x << "," << y;
                copied += inside;
            }
        // Guards the table itself: an expected rectangle reaching beyond the target would be
        // counted short by the loops.
        EXPECT_EQ(copied, c.copiedW * c.copiedH);
        EXPECT_TRUE(target.PaddingIsClear());
    }
    // Rectangles that miss, are empty or would overflow a 32-bit sum touch nothing.
    CTestSurface target(6, 4), source(6, 4);
    source.FillPattern(0x10000000u);
    // Each row holds dx, dy, sx, sy, width and height. The fourth ends exactly at the target's
    // left edge, as -10 + 10 = 0, and so covers no column. In the fifth, x plus width exceeds the
    // 32-bit range.
    const int missing[][6] = {{6, 0, 0, 0, 1, 1},
                              {0, 0, 0, 0, 0, 3},
                              {0, 0, 0, 0, -4, 3},
                              {-10, 0, 0, 0, 10, 1},
                              {INT32_MAX, 0, 0, 0, INT32_MAX, 1},
                              {0, 0, INT32_MIN, 0, INT32_MAX, 1}};
    for (const auto& m : missing) {
        graph_->Copy(&target, m[0], m[1], &source, m[2], m[3], m[4], m[5]);
        // Fills have no source, so a row that misses only by its source position is left out: its
        // target rectangle starts at 0, 0 and would really be filled.
        if (m[2] == 0) graph_->FillColorAndAlpha(&target, m[0], m[1], m[4], m[5], 9, 9, 9, 9);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.Pixel(x, y), 0u);
    // From -3 a width of 5 reaches columns 0 and 1 only, and the same holds for rows, so pixel 1,
    // 1 is filled and 2, 2 is not.
    graph_->FillColor(&target, -3, -3, 5, 5, 1, 1, 1);
    EXPECT_EQ(target.Pixel(1, 1), 0x00010101u);
    EXPECT_EQ(target.Pixel(2, 2), 0u);
    EXPECT_TRUE(target.PaddingIsClear());
}

TEST_F(OutsideLindeth, FillsTouchOnlyTheirBytesAndColoursCountTheirLowByte) {
    CTestSurface target(3, 1), noAlpha(3, 1, true, false);
    target.SetPixel(0, 0, 0x7F000000u);
    // The low bytes of 0x1FF, -1 and 0x100 are FF, FF and 00. Clamping would give other values for
    // -1 and 0x100. The alpha 0x7F set before must remain.
    graph_->FillColor(&target, 0, 0, 3, 1, 0x1FF, -1, 0x100);
    EXPECT_EQ(target.Pixel(0, 0), 0x7FFFFF00u);
    // 0x180 counts as 0x80, and the colour from the previous fill stays.
    graph_->FillAlpha(&target, 0, 0, 3, 1, 0x180);
    EXPECT_EQ(target.Pixel(1, 0), 0x80FFFF00u);
    noAlpha.SetPixel(0, 0, 0xFF000000u);
    graph_->FillAlpha(&noAlpha, 0, 0, 3, 1, 7); // no alpha plane: A stays as the writers keep it
    EXPECT_EQ(noAlpha.Pixel(0, 0), 0xFF000000u);
}

// Each colour byte moves from the destination toward the given colour by alpha / 255. For alpha
// 128, red goes from 32 toward 224: 32 + 192 * 128 / 255 = 128.4, rounded to 0x80. For alpha 64 it
// becomes 80.2, so 0x50.
TEST_F(OutsideLindeth, BlendColorByAlphaMovesTowardTheColourBySourceAlpha) {
    CTestSurface target(4, 1), source(4, 1);
    for (int x = 0; x < 4; ++x)
        target.SetPixel(x, 0, 0x33204060u);
    const uint8_t alphas[4] = {0, 255, 128, 64};
    // The source colour 0xABCDEF occurs in no expected value: only the source's alpha takes part.
    for (int x = 0; x < 4; ++x)
        source.SetPixel(x, 0, uint32_t(alphas[x]) << 24 | 0x00ABCDEFu);
    graph_->BlendColorByAlpha(&target, 0, 0, &source, 0, 0, 4, 1, 0xE0, 0xC0, 0xA0);
    EXPECT_EQ(target.Pixel(0, 0), 0x33204060u); // 0 keeps the destination
    EXPECT_EQ(target.Pixel(1, 0), 0x33E0C0A0u); // 255 gives the colour, alpha untouched
    EXPECT_EQ(target.Pixel(2, 0), 0x33808080u); // halfway, rounded
    EXPECT_EQ(target.Pixel(3, 0), 0x33506070u);

    CTestSurface opaqueSource(1, 1, true, false); // without alpha the source counts as opaque
    // Full strength replaces the colour with 1, 2, 3, while the target keeps its own alpha 0x33.
    graph_->BlendColorByAlpha(&target, 0, 0, &opaqueSource, 0, 0, 1, 1, 1, 2, 3);
    EXPECT_EQ(target.Pixel(0, 0), 0x33010203u);
}

TEST_F(OutsideLindeth, StretchCopyScalesAndRefusesBadRectangles) {
    CTestSurface source(4, 4);
    source.FillPattern(0x01000000u);
    CTestSurface half(2, 2);
    // Halving puts the centres of target pixels 0 and 1 at 0.5 * 2 = 1 and 1.5 * 2 = 3, hence
    // source pixels 1 and 3.
    graph_->StretchCopy(&half, 0, 0, 2, 2, &source, 0, 0, 4, 4);
    EXPECT_EQ(half.Pixel(0, 0), source.Pixel(1, 1)); // the pixel under each centre
    EXPECT_EQ(half.Pixel(1, 1), source.Pixel(3, 3));

    CTestSurface doubled(8, 8);
    graph_->StretchCopy(&doubled, 0, 0, 8, 8, &source, 0, 0, 4, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(doubled.Pixel(x, y), source.Pixel(x / 2, y / 2));

    // A source rectangle past the source's edge repeats the edge pixels.
    CTestSurface edge(2, 1);
    // Four source columns starting at 2 go into two pixels. The second has its centre at 2 + 1.5 *
    // 2 = 5, beyond the last column 3, which is used instead.
    graph_->StretchCopy(&edge, 0, 0, 2, 1, &source, 2.0f, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ(edge.Pixel(1, 0), source.Pixel(3, 0));

    CTestSurface untouched(2, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN needs a test of its own in the operation, since comparisons such as width <= 0 are false
    // for it.
    const float bad[][4] = {{nan, 0, 4, 4}, {0, inf, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}, {0, 0, nan, 4}};
    for (const auto& b : bad)
        graph_->StretchCopy(&untouched, 0, 0, 2, 2, &source, b[0], b[1], b[2], b[3]);
    // Here the source is valid and the empty target width is the reason to refuse.
    graph_->StretchCopy(&untouched, 0, 0, 0, 2, &source, 0, 0, 4, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(untouched.Pixel(x, y), 0u);
}

TEST_F(OutsideLindeth, SurfacesOtherThan32BitsAreLeftAlone) {
    // The last argument makes the canvas 8 bits per pixel. It serves below as target and as
    // source, since either side alone must be enough to refuse the call.
    CTestSurface canvas(8, 2, true, false, 8), color(8, 2);
    color.FillPattern(0x01020304u);
    graph_->FillColorAndAlpha(&canvas, 0, 0, 8, 2, 1, 2, 3, 4);
    graph_->Copy(&canvas, 0, 0, &color, 0, 0, 8, 2);
    graph_->Copy(&color, 0, 0, &canvas, 0, 0, 8, 2);
    graph_->StretchCopy(&color, 0, 0, 8, 2, &canvas, 0, 0, 8, 2);
    graph_->BlendColorByAlpha(&color, 0, 0, &canvas, 0, 0, 8, 2, 0, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(*canvas.PixelAddress(x, y), 0);
    EXPECT_EQ(color.Pixel(0, 0), 0x01020304u);
    // Nothing is expected of these calls except that they return with a null surface.
    graph_->FillColor(nullptr, 0, 0, 1, 1, 0, 0, 0);
    graph_->Copy(nullptr, 0, 0, &color, 0, 0, 1, 1);
    graph_->Copy(&color, 0, 0, nullptr, 0, 0, 1, 1);
}

} // namespace
