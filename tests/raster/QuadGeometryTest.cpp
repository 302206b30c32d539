// Pictures of whole quads: which pixels a member draws and which texel each
// takes, checked on a source whose texels carry their own column (B) and row (G).
#include "QuadTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

// The texels Draw prepares begin with 0xFF5A, so none equals this value and a pixel that still
// holds it was not written by a copying member.
constexpr uint32_t kUntouched = 0x11223344u;

// A drawn destination, read back pixel by pixel. The accessors don't check x and y, which must lie
// inside the picture. Column and Row mean something only where Drawn is true: an untouched pixel
// reads as column 68 (0x44) and row 51 (0x33).
struct Picture {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    bool Drawn(int32_t x, int32_t y) const { return pixels[y * width + x] != kUntouched; }
    int32_t Column(int32_t x, int32_t y) const { return pixels[y * width + x] & 255; }
    int32_t Row(int32_t x, int32_t y) const { return (pixels[y * width + x] >> 8) & 255; }
    // Returning a set of coordinates lets a test compare a whole shape with Block in one step, so
    // that a missing pixel and a surplus one both fail.
    std::set<std::pair<int32_t, int32_t>> DrawnSet() const {
        std::set<std::pair<int32_t, int32_t>> drawn;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (Drawn(x, y)) drawn.insert({x, y});
        return drawn;
    }
};

// Draws with a member that copies the texel (keys below 32 with no colour transform).
Picture Draw(QuadKey key, const QuadScene& scene, int32_t sourceWidth, int32_t sourceHeight,
             int32_t width = 40, int32_t height = 32) {
    CheckedSurface source(sourceWidth, sourceHeight, false);
    // Texel (3,2) becomes 0xFF5A0203. Column and row have one byte each, so a source may be at
    // most 256 texels wide and high.
    for (int32_t y = 0; y < sourceHeight; ++y)
        for (int32_t x = 0; x < sourceWidth; ++x)
            source.At(x, y) = 0xFF000000u | 0x5A0000u | (y << 8) | x;
    CheckedSurface dest(width, height, false);
    dest.SetPixels(std::vector<uint32_t>(static_cast<size_t>(width) * height, kUntouched));
    DrawMember(key, scene, source, dest);
    return {width, height, dest.Pixels()};
}

// Corners go in the order A top left, B top right, C bottom left, D bottom right, not around the
// outline. The default clip is the whole of Draw's default picture; a test that draws a larger one
// has to pass its own.
QuadScene Quad(SpriteVertex a, SpriteVertex b, SpriteVertex c, SpriteVertex d, TexCoord texA, TexCoord texB,
               TexCoord texC, ClipRect clip = {0, 0, 40, 32}) {
    QuadScene scene;
    scene.a = a;
    scene.b = b;
    scene.c = c;
    scene.d = d;
    scene.texA = texA;
    scene.texB = texB;
    scene.texC = texC;
    scene.clip = clip;
    return scene;
}

// Both ends are included, unlike in a ClipRect: Block(1, 1, 5, 5) holds 25 pixels.
std::set<std::pair<int32_t, int32_t>> Block(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::set<std::pair<int32_t, int32_t>> block;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            block.insert({x, y});
    return block;
}

constexpr QuadKey kCopyKeys[] = {0, 4, 8, 12}; // both arithmetic forms, both traversals
constexpr QuadKey kAxisAlignedKeys[] = {0, 4};
constexpr QuadKey kGeneralKeys[] = {8, 12};

// The sides are 4 long, so the edge weights step by exact quarters and reach exactly 0 on the far
// edges. That is why the general members draw column 5 and row 5 here as well.
TEST(QuadBox, TakesInTheColumnAndRowOfTheFarCornersAndClampsTheTexture) {
    const QuadScene scene = RectangleScene(1, 1, 5, 5, 4, 4, {0, 0, 40, 32});
    for (QuadKey key : kCopyKeys) {
        SCOPED_TRACE(QuadKernelName(key));
        const Picture picture = Draw(key, scene, 4, 4);
        EXPECT_EQ(picture.DrawnSet(), Block(1, 1, 5, 5));
        // u is x - 1, so the fifth pixel samples u = 4, one past the last column, and is clamped
        // to 3.
        const int32_t expected[] = {0, 1, 2, 3, 3};
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(picture.Column(1 + i, 1), expected[i]);
            EXPECT_EQ(picture.Row(1, 1 + i), expected[i]);
        }
    }
}

// Only the axis-aligned members are tried, because they fill the box from the rounded-down corner
// 1 although the quad starts at 1.5; a general member leaves that column out.
TEST(QuadBox, SamplesAtThePixelsTopLeftCorner) {
    const QuadScene scene = RectangleScene(1.5f, 1.5f, 5.5f, 5.5f, 4, 4, {0, 0, 40, 32});
    for (QuadKey key : kAxisAlignedKeys) {
        SCOPED_TRACE(QuadKernelName(key));
        const Picture picture = Draw(key, scene, 4, 4);
        EXPECT_EQ(picture.DrawnSet(), Block(1, 1, 5, 5));
        const int32_t expected[] = {0, 0, 1, 2, 3}; // pixel 1 samples u = -0.5
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(picture.Column(1 + i, 3), expected[i]);
    }
}

// The clip admits columns 2 to 6 and rows 3 to 6. Its first pixel must take the texel it would
// have had unclipped, u = 2 + 2 = 4 and v = 3 + 2 = 5, and not start again at texel 0.
TEST(QuadBox, ClippingKeepsEachPixelsTexel) {
    const QuadScene scene = RectangleScene(-2, -2, 6, 6, 8, 8, {2, 3, 5, 4});
    for (QuadKey key : kCopyKeys) {
        SCOPED_TRACE(QuadKernelName(key));
        const Picture picture = Draw(key, scene, 8, 8);
        EXPECT_EQ(picture.DrawnSet(), Block(2, 3, 6, 6));
        EXPECT_EQ(picture.Column(2, 3), 4);
        EXPECT_EQ(picture.Row(2, 3), 5);
    }
}

// A half turn swaps left with right and top with bottom, which keeps the sense of the corners: the
// first triangle's doubled area is still 64, so nothing is culled.
TEST(QuadBox, TurnedHalfWayRoundDrawsTheTextureTurned) {
    const QuadScene scene =
        Quad({8, 8, 0, 1}, {0, 8, 0, 1}, {8, 0, 0, 1}, {0, 0, 0, 1}, {0, 0}, {8, 0}, {0, 8});
    for (QuadKey key : kCopyKeys) {
        SCOPED_TRACE(QuadKernelName(key));
        const Picture picture = Draw(key, scene, 8, 8);
        EXPECT_EQ(picture.DrawnSet(), Block(0, 0, 8, 8));
        EXPECT_EQ(picture.Column(7, 7), 1); // u = 8 - 7
        EXPECT_EQ(picture.Column(1, 7), 7);
        EXPECT_EQ(picture.Row(7, 1), 7);
    }
}

// The mirrored quad fails on its first triangle, whose doubled area is -400. In the other three
// that area is 400 and the second triangle decides, with -400, -200 and 0: one good triangle is
// not enough.
TEST(QuadCulling, DrawsNothingForMirroredFoldedAndDegenerateQuads) {
    // clang-format off
    const struct {
        const char* name;
        SpriteVertex a, b, c, d;
    } cases[] = {
        {"mirrored", {25, 5, 0, 1}, {5, 5, 0, 1}, {25, 25, 0, 1}, {5, 25, 0, 1}},
        {"self-crossing", {5, 5, 0, 1}, {25, 5, 0, 1}, {25, 25, 0, 1}, {5, 25, 0, 1}},
        {"D inside the first triangle", {5, 5, 0, 1}, {25, 5, 0, 1}, {5, 25, 0, 1}, {10, 10, 0, 1}},
        {"D on the diagonal", {5, 5, 0, 1}, {25, 5, 0, 1}, {5, 25, 0, 1}, {15, 15, 0, 1}},
    };
    // clang-format on
    for (const auto& c : cases)
        for (QuadKey key = 0; key < kQuadKeyCount; key += 8) {
            // Steps of 8 alternate between the two traversals. Members that do more than copy may
            // go through Draw here because just the absence of drawn pixels is checked.
            SCOPED_TRACE(std::string(c.name) + " " + QuadKernelName(key));
            EXPECT_TRUE(Draw(key, Quad(c.a, c.b, c.c, c.d, {0, 0}, {8, 0}, {0, 8}), 8, 8).DrawnSet().empty());
        }
}

// With a height of 1 the doubled area equals the width, so the two widths are the threshold itself
// and the next float below it. The comparison must therefore let an equal area through.
TEST(QuadCulling, AnAreaOfExactlyTheThresholdDraws) {
    const float threshold = 0.0001f;
    for (float width : {threshold, std::nextafter(threshold, 0.0f)}) {
        const QuadScene scene = RectangleScene(0, 0, width, 1, 1, 1, {0, 0, 40, 32});
        EXPECT_EQ(Draw(0, scene, 2, 2).DrawnSet().empty(), width != threshold) << width;
    }
}

// On half pixels the two traversals differ: the box begins at the rounded-down corner (2,3), while
// the general members begin at (3,4), the first pixel corner inside the edges. Both end at (10,9).
TEST(QuadCoverage, GeneralQuadsDrawThePixelsWhoseCornerIsInside) {
    const QuadScene halves = RectangleScene(2.5f, 3.5f, 10.5f, 9.5f, 8, 8, {0, 0, 40, 32});
    for (QuadKey key : kGeneralKeys)
        EXPECT_EQ(Draw(key, halves, 8, 8).DrawnSet(), Block(3, 4, 10, 9));
    for (QuadKey key : kAxisAlignedKeys)
        EXPECT_EQ(Draw(key, halves, 8, 8).DrawnSet(), Block(2, 3, 10, 9));
    // Corners on whole pixels: the stepped bottom weight ends just below 0 on row 9.
    const QuadScene whole = RectangleScene(2, 3, 10, 9, 8, 8, {0, 0, 40, 32});
    for (QuadKey key : kGeneralKeys)
        EXPECT_EQ(Draw(key, whole, 8, 8).DrawnSet(), Block(2, 3, 10, 8));
}

// Each pixel is tested against all four edges as endless lines, so a reflex corner cuts into both
// triangles. Pixel (5,10) lies in triangle ABC but above the line through B and D; (20,24) lies in
// the second triangle but right of the line through A and B.
TEST(QuadCoverage, AReflexCornerAtBCutsAlongTheExtendedEdges) {
    const QuadScene scene =
        Quad({5, 5, 0, 1}, {12, 18, 0, 1}, {5, 25, 0, 1}, {25, 25, 0, 1}, {0, 0}, {8, 0}, {0, 8});
    for (QuadKey key : kGeneralKeys) {
        const auto drawn = Draw(key, scene, 8, 8).DrawnSet();
        // An empty set would pass the loop below without a single check.
        ASSERT_FALSE(drawn.empty());
        for (const auto& [x, y] : drawn) {
            // The line through B and D meets x = 5 at y = 18 - 7 * 7 / 13 = 14.2, so row 15 is the
            // first that can be drawn.
            EXPECT_GE(y, 15);
            EXPECT_LE(x, 5 + (y - 5) * 7.0 / 13.0 + 1e-4) << x << "," << y;
        }
        EXPECT_TRUE(drawn.count({5, 15}) && drawn.count({13, 24}));
    }
}

// Pixel (24,24) lies 19 / 20 = 0.95 of the way along both sides, so u = 0.95 * 8 = 7.6 and v =
// 0.95 * 6 = 5.7, which gives texel (7,5).
TEST(QuadCoverage, AParallelogramShowsTheFarTexelNextToD) {
    const QuadScene scene =
        Quad({5, 5, 0, 1}, {21, 9, 0, 1}, {9, 21, 0, 1}, {25, 25, 0, 1}, {0, 0}, {8, 0}, {0, 6});
    for (QuadKey key : kGeneralKeys) {
        const Picture picture = Draw(key, scene, 8, 6);
        ASSERT_TRUE(picture.Drawn(24, 24));
        EXPECT_EQ(picture.Column(24, 24), 7);
        EXPECT_EQ(picture.Row(24, 24), 5);
    }
}

TEST(QuadCoverage, ASkippedPixelStillStepsTheTextureCoordinate) {
    // Turned 45 degrees: each row's first drawn pixel lies right of the box's left edge.
    const QuadScene scene =
        Quad({16, 2, 0, 1}, {24, 10, 0, 1}, {8, 10, 0, 1}, {16, 18, 0, 1}, {0, 0}, {8, 0}, {0, 8});
    for (QuadKey key : kGeneralKeys) {
        const Picture picture = Draw(key, scene, 8, 8);
        // Pixel (16, 6): u = (x - 16 + y - 2) / 2 = 2, v = (y - 2 - x + 16) / 2 = 2.
        ASSERT_FALSE(picture.Drawn(12, 5));
        // At the box's left edge, x = 8, u is -2 and grows by a half per pixel, which makes 2
        // after eight steps. Leaving out the steps of the skipped pixels 8 to 11 would give 0.
        EXPECT_EQ(picture.Column(16, 6), 2);
        EXPECT_EQ(picture.Row(16, 6), 2);
        EXPECT_EQ(picture.Column(13, 6), 0); // the row's first drawn pixel
        EXPECT_EQ(picture.Row(13, 6), 3);
    }
}

// D lies just beyond the diagonal x + y = 30, which gives the second triangle a doubled area of 8,
// small but enough to keep the quad from being culled.
TEST(QuadCoverage, ADegenerateSecondTriangleDrawsNothingButASliverDrawsBoth) {
    const auto drawn =
        Draw(8,
             Quad({5, 5, 0, 1}, {25, 5, 0, 1}, {5, 25, 0, 1}, {15.2f, 15.2f, 0, 1}, {0, 0}, {8, 0}, {0, 8}),
             8, 8)
            .DrawnSet();
    // The diagonal's pixels up to D are the sliver; nothing lies beyond them.
    EXPECT_TRUE(drawn.count({6, 6}) && drawn.count({14, 15}) && drawn.count({15, 15}));
    // D's coordinates add up to 30.4, so 30 is the largest sum a whole pixel inside can have.
    for (const auto& [x, y] : drawn)
        EXPECT_LE(x + y, 30) << x << "," << y;
}

// Texture coordinates and 1/w are weighted over A, B and C and then divided. At (25,0) the weights
// of A and B are 0.75 and 0.25, so u = (0.25 * 64 / 3) / (0.75 + 0.25 / 3) = 6.4, where the affine
// member gets 16.
TEST(QuadPerspective, DividesTheTextureByW) {
    QuadScene scene = Quad({0, 0, 0, 1}, {100, 0, 0.5f, 3}, {0, 100, 0, 1}, {100, 100, 0, 1}, {0, 0}, {64, 0},
                           {0, 64}, {0, 0, 100, 100});
    const struct {
        int32_t x, y, column, row, affineColumn, affineRow;
    } pixels[] = {{0, 0, 0, 0, 0, 0},
                  {25, 0, 6, 0, 16, 0},
                  {25, 25, 6, 19, 16, 16},
                  {10, 90, 2, 61, 6, 57},
                  {99, 0, 62, 0, 63, 0}};
    for (QuadKey key : {16u, 20u, 24u, 28u}) {
        SCOPED_TRACE(QuadKernelName(key));
        const Picture picture = Draw(key, scene, 64, 64, 100, 100);
        // Subtracting the bit is the same as clearing it, as each key in the list has it set.
        const Picture affine = Draw(key - Perspective, scene, 64, 64, 100, 100);
        for (const auto& p : pixels) {
            EXPECT_EQ(picture.Column(p.x, p.y), p.column) << p.x << "," << p.y;
            EXPECT_EQ(picture.Row(p.x, p.y), p.row) << p.x << "," << p.y;
            EXPECT_EQ(affine.Column(p.x, p.y), p.affineColumn) << p.x << "," << p.y;
            EXPECT_EQ(affine.Row(p.x, p.y), p.affineRow) << p.x << "," << p.y;
        }
        // Neither D's w nor any depth enters the picture.
        QuadScene other = scene;
        // The weights belong to A, B and C over the whole quad, the half next to D included, so
        // changing D's w must leave each pixel as it was.
        other.d.w = 7;
        other.a.z = 3;
        other.c.z = -2;
        EXPECT_EQ(Draw(key, other, 64, 64, 100, 100).pixels, picture.pixels);
    }
}

// An equal w cancels in the division, but the extra rounding can push a coordinate that lies close
// to a whole number into the neighbouring texel.
TEST(QuadPerspective, EqualWGivesTheAffinePictureUpToRoundingBoundaries) {
    QuadScene scene = Quad({3, 2, 0, 2.5f}, {35, 6, 0, 2.5f}, {1, 29, 0, 2.5f}, {33, 31, 0, 2.5f},
                           {0.2f, 0.1f}, {15.7f, 0.4f}, {0.3f, 11.9f});
    for (QuadKey key : {16u, 20u, 24u, 28u}) {
        const Picture perspective = Draw(key, scene, 16, 12);
        const Picture affine = Draw(key - Perspective, scene, 16, 12);
        int differing = 0, drawn = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // Coverage depends on the corners' positions alone, so both members must draw
                // exactly the same pixels.
                ASSERT_EQ(perspective.Drawn(x, y), affine.Drawn(x, y));
                if (!perspective.Drawn(x, y)) continue;
                ++drawn;
                const int32_t dx = std::abs(perspective.Column(x, y) - affine.Column(x, y));
                const int32_t dy = std::abs(perspective.Row(x, y) - affine.Row(x, y));
                // A pixel may be off by one texel in one direction, not in both.
                ASSERT_LE(dx + dy, 1) << x << "," << y;
                differing += dx + dy;
            }
        // Fewer than one drawn pixel in twenty may differ. The strict comparison also fails when
        // nothing was drawn, since 0 is not less than 0.
        EXPECT_LT(differing * 20, drawn) << QuadKernelName(key);
    }
}

} // namespace
