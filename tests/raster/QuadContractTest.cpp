// What every member promises its caller: the surface queries and their order, arguments
// of absent features ignored, and coordinates that are not numbers, infinite or huge
// never writing outside the clip nor reading outside the source.
#include "QuadTestSupport.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Queries = std::vector<std::string>;

// Each ordered comparison with NaN is false, so a range check written one way lets it through and
// written the other way turns it back. The cases below put it into positions, texture coordinates
// and w.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The three draws share one pair of surfaces per key. Swapping A and B turns the first triangle's
// doubled area from 8 * 8 = 64 into -64, so the member has to cull the quad before it asks either
// surface anything. The third quad has the right sense but lies beyond the clip, which ends at x =
// 20.
TEST(QuadQueries, EachSurfaceIsAskedOnceInOrderAndACulledQuadAsksNothing) {
    const QuadScene drawn = RectangleScene(3, 2, 11, 10, 8, 8, {0, 0, 20, 16});
    QuadScene mirrored = drawn;
    std::swap(mirrored.a, mirrored.b);
    QuadScene outside = RectangleScene(30, 4, 38, 12, 8, 8, {0, 0, 20, 16});
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        SCOPED_TRACE(QuadKernelName(key));
        // The destination is 40 pixels wide although the clip ends at 20, so that the corner
        // (30,4) asked for in the third draw still lies inside the plane.
        CheckedSurface source(8, 8, key & SourceAlpha), dest(40, 16, false);
        DrawMember(key, drawn, source, dest);
        EXPECT_EQ(source.Queries(), (Queries{"PixelAddress(0,0)", "Pitch", "Width", "Height"}));
        EXPECT_EQ(dest.Queries(), (Queries{"PixelAddress(3,2)", "Pitch"}));

        // Recorded queries pile up from draw to draw; left in place, those of the first draw would
        // make the checks for emptiness fail.
        source.ClearQueries();
        dest.ClearQueries();
        DrawMember(key, mirrored, source, dest);
        EXPECT_TRUE(source.Queries().empty());
        EXPECT_TRUE(dest.Queries().empty());

        // Wholly right of the clip: the box's corner is still asked for, nothing is drawn.
        source.ClearQueries();
        dest.ClearQueries();
        // The destination already holds the first draw's picture, so the comparison needs a copy
        // taken here rather than a blank plane.
        const std::vector<uint32_t> before = dest.Pixels();
        DrawMember(key, outside, source, dest);
        EXPECT_EQ(dest.Queries(), (Queries{"PixelAddress(30,4)", "Pitch"}));
        EXPECT_EQ(dest.Pixels(), before);
    }
}

// The scene is a drawable 8 by 8 box inside the clip, so the empty source is the only reason left
// to draw nothing. The step of 5 takes a sample of the members; being odd, it flips the key's
// lowest bit each time.
TEST(QuadQueries, ASourceWithoutTexelsDrawsNothing) {
    for (QuadKey key = 0; key < kQuadKeyCount; key += 5) {
        // Width and height are each 0 on their own, so a member that tested just one of them would
        // fail here.
        for (auto [width, height] : {std::pair{0, 4}, std::pair{4, 0}}) {
            CheckedSurface source(width, height, key & SourceAlpha), dest(16, 16, false);
            DrawMember(key, RectangleScene(1, 1, 9, 9, 4, 4, {0, 0, 16, 16}), source, dest);
            EXPECT_TRUE(dest.Queries().empty()) << QuadKernelName(key);
        }
    }
}

// Each member draws the scene twice over equal backgrounds and texels, the second time with other
// values in the arguments its key has no feature for. Reading one of them would show as a
// difference between the two pictures.
TEST(QuadArguments, AMemberIgnoresTheArgumentsOfFeaturesItLacks) {
    QuadScene scene = RectangleScene(1, 2, 17, 14, 7, 5, {0, 0, 20, 16});
    scene.c.x = 3; // a general quad, for every traversal
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        SCOPED_TRACE(QuadKernelName(key));
        QuadScene other = scene;
        // The change depends on the key because a member that has the feature would rightly draw
        // another picture.
        if (!(key & BlendRate)) other.blendRate = 3;
        if (!(key & ColorTransform)) {
            other.addColor = {50, 60, 70, 80};
            other.multiplyColor = {1, 2, 3, 4};
        }
        // Both destinations start from the same pattern, since a blending member mixes the
        // background into its result.
        const std::vector<uint32_t> pixels = PatternPixels(20, 16, 3);
        CheckedSurface source(8, 6, key & SourceAlpha), first(20, 16, false), second(20, 16, false);
        source.SetPixels(PatternPixels(8, 6, 4));
        first.SetPixels(pixels);
        second.SetPixels(pixels);
        DrawMember(key, scene, source, first);
        DrawMember(key, other, source, second);
        EXPECT_EQ(first.Pixels(), second.Pixels());
        // Two destinations in which nothing was drawn would be equal too, so a change from the
        // background is required as well.
        EXPECT_NE(first.Pixels(), pixels);
    }
}

// One quad with awkward numbers in its corners, w or texture coordinates. Four corners come with
// three texture coordinates because the members take none for D.
struct HostileCase {
    const char* name;
    SpriteVertex a, b, c, d;
    TexCoord texA, texB, texC;
    // True demands an untouched destination. False, the default, says nothing about the inside of
    // the clip: pixels there may change or not.
    bool drawsNothing = false;
};

// clang-format off
const HostileCase kHostileCases[] = {
    {"NaN x at A", {kNaN, 2, 0, 1}, {30, 2, 0, 1}, {2, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}, true},
    {"NaN y at D", {2, 2, 0, 1}, {30, 2, 0, 1}, {2, 20, 0, 1}, {30, kNaN, 0, 1}, {0, 0}, {8, 0}, {0, 8}, true},
    {"NaN everywhere", {kNaN, kNaN, 0, 1}, {kNaN, kNaN, 0, 1}, {kNaN, kNaN, 0, 1}, {kNaN, kNaN, 0, 1}, {0, 0}, {8, 0}, {0, 8}, true},
    {"infinite B", {2, 2, 0, 1}, {kInf, 2, 0, 1}, {2, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"infinite D", {2, 2, 0, 1}, {30, 2, 0, 1}, {2, 20, 0, 1}, {kInf, kInf, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"minus infinite A", {-kInf, -kInf, 0, 1}, {30, 2, 0, 1}, {2, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"beyond 2^31", {2, 2, 0, 1}, {3e9f, 2, 0, 1}, {2, 3e9f, 0, 1}, {3e9f, 3e9f, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"below -2^31", {-3e9f, -3e9f, 0, 1}, {30, -3e9f, 0, 1}, {-3e9f, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"wholly beyond 2^31", {3e9f, 3e9f, 0, 1}, {4e9f, 3e9f, 0, 1}, {3e9f, 4e9f, 0, 1}, {4e9f, 4e9f, 0, 1}, {0, 0}, {8, 0}, {0, 8}, true},
    {"huge quad over the clip", {-1e30f, -1e30f, 0, 1}, {1e30f, -1e30f, 0, 1}, {-1e30f, 1e30f, 0, 1}, {1e30f, 1e30f, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"largest floats", {-3e38f, -3e38f, 0, 1}, {3e38f, -3e38f, 0, 1}, {-3e38f, 3e38f, 0, 1}, {3e38f, 3e38f, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"turned by a hair", {2, 2, 0, 1}, {30, 2.0001f, 0, 1}, {1.9999f, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {1e9f, 0}, {0, 1e9f}},
    {"texture not a number", {2, 2, 0, 1}, {30, 2, 0, 1}, {3, 20, 0, 1}, {30, 20, 0, 1}, {kNaN, 0}, {8, kNaN}, {0, 8}},
    {"texture infinite", {2, 2, 0, 1}, {30, 2, 0, 1}, {3, 20, 0, 1}, {30, 20, 0, 1}, {-kInf, kInf}, {kInf, 0}, {0, -kInf}},
    {"texture beyond 2^31", {2, 2, 0, 1}, {30, 2, 0, 1}, {3, 20, 0, 1}, {30, 20, 0, 1}, {3e9f, -3e9f}, {1e30f, 0}, {0, -1e30f}},
    {"texture beyond 2^23", {2, 2, 0, 1}, {30, 2, 0, 1}, {3, 20, 0, 1}, {30, 20, 0, 1}, {9e6f, -9e6f}, {-9e6f, 0}, {0, 9e6f}},
    {"w of 0 at A", {2, 2, 0, 0}, {30, 2, 1, 1}, {3, 20, 0, 1}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"w of 0 with texture 0", {2, 2, 0, 0}, {30, 2, 1, 0}, {3, 20, 0, 0}, {30, 20, 0, 1}, {0, 0}, {0, 0}, {0, 0}},
    {"w of mixed signs", {2, 2, 0, 1}, {30, 2, 1, -1}, {3, 20, 0, 0.5f}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
    {"w not a number", {2, 2, 0, kNaN}, {30, 2, 1, 1}, {3, 20, 0, kInf}, {30, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}},
};
// clang-format on

TEST(QuadHostileInput, NeverWritesOutsideTheClipNorReadsOutsideTheSource) {
    // The clip below covers columns 4 to 27 and rows 3 to 19 of this 36 by 26 plane, which leaves
    // a margin of at least 3 pixels on each side where a stray write shows.
    constexpr int32_t kWidth = 36, kHeight = 26;
    const ClipRect clip = {4, 3, 24, 17};
    const std::vector<uint32_t> pixels = PatternPixels(kWidth, kHeight, 11);
    // Each case and member runs with the guard page after the source's plane and again before it:
    // one placement catches reads past the end, the other reads ahead of the start.
    for (const HostileCase& h : kHostileCases)
        for (QuadKey key = 0; key < kQuadKeyCount; ++key)
            for (CheckedSurface::Guard guard :
                 {CheckedSurface::Guard::AfterPlane, CheckedSurface::Guard::BeforePlane}) {
                SCOPED_TRACE(std::string(h.name) + " " + QuadKernelName(key));
                QuadScene scene;
                scene.a = h.a;
                scene.b = h.b;
                scene.c = h.c;
                scene.d = h.d;
                scene.texA = h.texA;
                scene.texB = h.texB;
                scene.texC = h.texC;
                scene.clip = clip;
                scene.addColor = {1, 2, 3, 4};
                // A read outside the plane touches the guard page and stops the test.
                CheckedSurface source(8, 8, key & SourceAlpha, guard, 0);
                source.SetPixels(PatternPixels(8, 8, 12));
                // Unlike the source, the destination has row padding, so a write just past the end
                // of a row lands in bytes that PaddingIntact checks and not in the next row's
                // first pixel.
                CheckedSurface dest(kWidth, kHeight, false, CheckedSurface::Guard::AfterPlane, 1);
                dest.SetPixels(pixels);
                DrawMember(key, scene, source, dest);
                ASSERT_TRUE(dest.PaddingIntact());
                const std::vector<uint32_t> after = dest.Pixels();
                for (int32_t y = 0; y < kHeight; ++y)
                    for (int32_t x = 0; x < kWidth; ++x) {
                        // Right and bottom are exclusive: with x = 4 and a width of 24, column 27
                        // is inside and column 28 is not.
                        const bool inClip =
                            x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                        if (!inClip || h.drawsNothing) {
                            ASSERT_EQ(after[y * kWidth + x], pixels[y * kWidth + x]) << x << "," << y;
                        }
                    }
            }
}

} // namespace

namespace {

// D far out at 3e37: the second triangle's doubled area overflows to infinity, which is no
// reason to cull, its inverse is 0, and the bottom and right edges' constants become
// infinity times 0. Those two edge weights are not numbers at every pixel: an SSE general
// quad member skips every pixel, its scalar twin lets them pass and draws the pixels that
// the two edges of the first triangle leave in.
TEST(QuadSse, AGeneralQuadMemberSkipsPixelsWhoseEdgeWeightIsNotANumber) {
    constexpr int32_t kWidth = 36, kHeight = 26;
    QuadScene scene;
    scene.a = {2, 2, 0, 1};
    scene.b = {30, 2, 0, 1};
    scene.c = {2, 20, 0, 1};
    // 3e37 is still a finite float, but the second triangle's doubled area is about 3e37 * (28 +
    // 18) = 1.4e39, beyond the largest float of about 3.4e38.
    scene.d = {3e37f, 3e37f, 0, 1};
    scene.texA = {0, 0};
    scene.texB = {8, 0};
    scene.texC = {0, 8};
    // The clip starts at (0,0), so its width and height serve directly as the right and bottom
    // limits in the coverage check below.
    scene.clip = {0, 0, 30, 24};
    // This stands for the untouched destination, so it has to be the same pattern that DrawBoth
    // starts from.
    const std::vector<uint32_t> before = PatternPixels(kWidth, kHeight, 99);
    // The count starts at the smallest key with both bits; later keys can lack either of them
    // again, hence the filter.
    for (QuadKey key = GeneralQuad | UseSse; key < kQuadKeyCount; ++key) {
        if (!(key & GeneralQuad) || !(key & UseSse)) continue;
        SCOPED_TRACE(QuadKernelName(key));
        const DrawnPair sse = DrawBoth(key, scene, {8, 8}, kWidth, kHeight);
        // Clearing one bit gives the member with the same features and scalar arithmetic, so a
        // difference comes from the arithmetic form alone.
        const DrawnPair twin = DrawBoth(key & ~UseSse, scene, {8, 8}, kWidth, kHeight);
        // The SSE member leaves the plane as it was, just as it would for a culled quad; this
        // check tells the two apart.
        ASSERT_TRUE(sse.referenceDrew && twin.referenceDrew) << "not culled";
        EXPECT_EQ(sse.member, sse.reference);
        EXPECT_EQ(twin.member, twin.reference);
        EXPECT_EQ(sse.member, before);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                // The limits at x = 2 and y = 2 are the first triangle's left and top edges, the
                // others are the clip's, so the twin may draw columns 2 to 29 and rows 2 to 23.
                const bool covered = x >= 2 && y >= 2 && x < scene.clip.width && y < scene.clip.height;
                if (!covered) {
                    EXPECT_EQ(twin.member[y * kWidth + x], before[y * kWidth + x]) << x << "," << y;
                }
            }
        EXPECT_NE(twin.member, before);
    }
}

// QuadSseAvailable has to give both answers within one process, so it must not hold on to the
// answer of its first call.
TEST(QuadSse, TheTestSwitchChoosesTheScalarMembers) {
    {
        ScopedEnvironment scalar("ORBISK_QUAD_SCALAR", "1");
        EXPECT_FALSE(QuadSseAvailable());
    }
    // Unsetting the variable explicitly keeps a value from the surrounding environment from
    // deciding the result.
    ScopedEnvironment unset("ORBISK_QUAD_SCALAR", std::nullopt);
    EXPECT_TRUE(QuadSseAvailable()); // every x86-64 processor has SSE and SSE2
}

} // namespace
