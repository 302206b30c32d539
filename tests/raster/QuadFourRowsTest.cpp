// The UseSse members walk four rows at once, and affine quads whose v stays the same along a
// row four pixels at a time (the general ones each row's drawn run): on random turned,
// sheared, perspective, scaled, trapezoid and out-of-range geometry their pictures equal,
// byte for byte, those of the same members drawing one row after another, and those of the
// members compiled for AVX2 equal those of the members compiled without.
#include "QuadTestSupport.h"
#include "QuadTraversal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Corners around a random centre, turned, scaled and sheared by inexact amounts; a
// fifth of the quads also gets random depths and w.
QuadScene RandomScene(std::mt19937& random, int32_t destWidth, int32_t destHeight) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float centreX = unit(random) * destWidth, centreY = unit(random) * destHeight;
    const float angle = unit(random) * 6.2831853f, size = 3.0f + unit(random) * 30.0f;
    const float shear = unit(random) - 0.5f, stretch = 0.5f + unit(random);
    auto corner = [&](float x, float y) {
        const float sx = (x + shear * y) * size, sy = y * size * stretch;
        return SpriteVertex{centreX + sx * std::cos(angle) - sy * std::sin(angle),
                            centreY + sx * std::sin(angle) + sy * std::cos(angle), 0, 1};
    };
    QuadScene scene;
    scene.a = corner(-0.5f, -0.5f);
    scene.b = corner(0.5f, -0.5f);
    scene.c = corner(-0.5f, 0.5f);
    scene.d = corner(0.5f, 0.5f);
    if (random() % 5 == 0)
        for (SpriteVertex* v : {&scene.b, &scene.c, &scene.d}) {
            v->z = unit(random);
            v->w = 0.25f + 2 * unit(random);
        }
    // Texture coordinates partly beyond the 13 x 9 source.
    auto tex = [&] { return TexCoord{unit(random) * 20 - 4, unit(random) * 14 - 3}; };
    scene.texA = tex();
    scene.texB = tex();
    scene.texC = tex();
    const int32_t clipX = static_cast<int32_t>(random() % 6), clipY = static_cast<int32_t>(random() % 6);
    scene.clip = {clipX, clipY, destWidth - clipX - static_cast<int32_t>(random() % 6),
                  destHeight - clipY - static_cast<int32_t>(random() % 6)};
    scene.blendRate = 1 + static_cast<int32_t>(random() % 254);
    scene.addColor = {static_cast<int32_t>(random() % 256), 0, static_cast<int32_t>(random() % 256), 7};
    scene.multiplyColor = {static_cast<int32_t>(random() % 256), 255, 128,
                           static_cast<int32_t>(random() % 256)};
    return scene;
}

// An axis-aligned box at inexact corners, partly off the clip, its texture scaled and
// mirrored but neither turned nor sheared (the top corners share v, the left ones u): the
// rows' starting u, inexact sums of the weights, still differ in the last place now and then.
QuadScene RandomScale(std::mt19937& random, int32_t destWidth, int32_t destHeight) {
    QuadScene scene = RandomScene(random, destWidth, destHeight);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float left = unit(random) * destWidth - 8, top = unit(random) * destHeight - 8;
    const float right = left + 2 + unit(random) * destWidth, bottom = top + 2 + unit(random) * destHeight;
    scene.a = {left, top, 0, 1};
    scene.b = {right, top, 0, 1};
    scene.c = {left, bottom, 0, 1};
    scene.d = {right, bottom, 0, 1};
    scene.texB.v = scene.texA.v;
    scene.texC.u = scene.texA.u;
    return scene;
}

// The top corners on one row sharing v, the left ones on one column sharing u, the fourth
// corner anywhere below and to the right, half of the quads on whole and half pixels: v
// stays the same along a row and the rows start at one u, so the general members draw each
// row's run found first. The runs end on the slanting right edge, and below the lower of the
// bottom corners they start on the slanting bottom edge; on pixel corners a weight comes out
// exactly 0.
QuadScene RandomTrapezoid(std::mt19937& random, int32_t destWidth, int32_t destHeight) {
    QuadScene scene = RandomScene(random, destWidth, destHeight);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const bool onGrid = random() % 2 == 0;
    auto at = [&](float from, float length) {
        const float value = from + unit(random) * length;
        return onGrid ? std::round(value * 2) / 2 : value;
    };
    const float top = at(-6, destHeight), left = at(-6, destWidth);
    scene.a = {left, top, 0, 1};
    scene.b = {at(left + 1, destWidth), top, 0, 1};
    scene.c = {left, at(top + 1, destHeight), 0, 1};
    scene.d = {at(left + 1, destWidth), at(scene.c.y - 12, 24), 0, 1};
    scene.texB.v = scene.texA.v;
    scene.texC.u = scene.texA.u;
    return scene;
}

using SceneMaker = QuadScene (*)(std::mt19937&, int32_t, int32_t);
using MemberOf = QuadKernel (*)(QuadKey);

// Each UseSse member from drawn against the one from expected on forty scenes of a kind.
void ExpectSamePictures(MemberOf drawn, MemberOf expected, SceneMaker makeScene, uint32_t seed) {
    constexpr int32_t kWidth = 48, kHeight = 40;
    std::mt19937 random(seed);
    const std::vector<uint32_t> background = PatternPixels(kWidth, kHeight, 5);
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        if (!(key & UseSse)) continue;
        for (int trial = 0; trial < 40; ++trial) {
            const QuadScene s = makeScene(random, kWidth, kHeight);
            CheckedSurface source(13, 9, key & SourceAlpha);
            source.SetPixels(PatternPixels(13, 9, trial));
            CheckedSurface fourRows(kWidth, kHeight, false), rowByRow(kWidth, kHeight, false);
            fourRows.SetPixels(background);
            rowByRow.SetPixels(background);
            drawn(key)(fourRows, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d, s.blendRate, source,
                       s.addColor, s.multiplyColor, TestBlendTables());
            expected(key)(rowByRow, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d, s.blendRate, source,
                          s.addColor, s.multiplyColor, TestBlendTables());
            ASSERT_EQ(fourRows.Pixels(), rowByRow.Pixels()) << QuadKernelName(key) << ", trial " << trial;
            ASSERT_TRUE(fourRows.PaddingIntact()) << QuadKernelName(key) << ", trial " << trial;
        }
    }
}

void ExpectRowByRowPictures(SceneMaker makeScene, uint32_t seed) {
    ExpectSamePictures(RasterizeSpriteQuad, RasterizeSpriteQuadRowByRow, makeScene, seed);
}

TEST(QuadFourRows, DrawTheSamePictureAsRowByRow) {
    ExpectRowByRowPictures(RandomScene, 20261219);
}

TEST(QuadFourRows, ScaledBoxesDrawTheSamePictureAsRowByRow) {
    ExpectRowByRowPictures(RandomScale, 20261220);
}

TEST(QuadFourRows, TrapezoidsDrawTheSamePictureAsRowByRow) {
    ExpectRowByRowPictures(RandomTrapezoid, 20261221);
}

// Where the processor has AVX2 the UseSse members are the ones compiled for it (the tests
// above draw with them); on the same kinds of scene they draw the pictures of the members a
// processor without AVX2 takes. The members without UseSse are the same either way.
TEST(QuadAvx2, MembersDrawThePicturesOfTheMembersWithoutAvx2) {
    if (!QuadAvx2Available()) GTEST_SKIP() << "the processor has no AVX2";
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        if (!(key & UseSse)) {
            EXPECT_EQ(RasterizeSpriteQuad(key), RasterizeSpriteQuadWithoutAvx2(key)) << QuadKernelName(key);
        }
    }
    uint32_t seed = 20261223;
    for (const SceneMaker makeScene : {RandomScene, RandomScale, RandomTrapezoid})
        ExpectSamePictures(RasterizeSpriteQuad, RasterizeSpriteQuadWithoutAvx2, makeScene, seed++);
}

// Fixed quads where the four-column blocks meet the ends of the box: a turned quad over the
// whole destination, its last block ending on the last byte of the plane (no row padding,
// the inaccessible page right after it), and the same clipped a pixel short on the right
// and at the bottom, so that columns and rows are left over after the blocks; and slivers
// whose boxes are one to three pixels wide, too narrow for a block.
TEST(QuadFourRows, BlocksAtTheBoxEdgesDrawTheSamePictureAsRowByRow) {
    constexpr int32_t kWidth = 48, kHeight = 40;
    auto turned = [](ClipRect clip) {
        const float turn = 0.3f, half = 40.0f;
        auto corner = [&](float x, float y) {
            return SpriteVertex{24.0f + half * (x * std::cos(turn) - y * std::sin(turn)),
                                20.0f + half * (x * std::sin(turn) + y * std::cos(turn)), 0, 1};
        };
        QuadScene scene;
        scene.a = corner(-1, -1);
        scene.b = corner(1, -1);
        scene.c = corner(-1, 1);
        scene.d = corner(1, 1);
        scene.clip = clip;
        return scene;
    };
    // A parallelogram half a pixel thick from x = 10.25, slanting down to the right so that
    // its corners span across pixels: boxes 1, 2 and 3 pixels wide.
    auto sliver = [](float across) {
        const float x = 10.25f, y = 4.0f, slant = across - 0.5f;
        QuadScene scene;
        scene.a = {x, y, 0, 1};
        scene.b = {x + 0.5f, y + 0.25f, 0, 1};
        scene.c = {x + slant, y + 26, 0, 1};
        scene.d = {x + 0.5f + slant, y + 26.25f, 0, 1};
        scene.clip = {0, 0, kWidth, kHeight};
        return scene;
    };
    const struct {
        const char* name;
        QuadScene scene;
    } cases[] = {
        {"whole plane", turned({0, 0, kWidth, kHeight})},
        {"a pixel short of the right and bottom", turned({0, 0, kWidth - 1, kHeight - 1})},
        {"one pixel wide", sliver(0.5f)},
        {"two pixels wide", sliver(1.5f)},
        {"three pixels wide", sliver(2.5f)},
    };
    const std::vector<uint32_t> background = PatternPixels(kWidth, kHeight, 5);
    for (const auto& [name, sceneOfCase] : cases) {
        QuadScene s = sceneOfCase;
        s.texA = {-1.5f, 0.25f};
        s.texB = {14.0f, -0.75f};
        s.texC = {0.5f, 10.0f};
        s.blendRate = 100;
        s.addColor = {40, 0, 90, 7};
        s.multiplyColor = {200, 255, 128, 60};
        for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
            if (!(key & UseSse)) continue;
            CheckedSurface source(13, 9, key & SourceAlpha);
            source.SetPixels(PatternPixels(13, 9, key));
            CheckedSurface fourRows(kWidth, kHeight, false, CheckedSurface::Guard::AfterPlane, 0);
            CheckedSurface rowByRow(kWidth, kHeight, false, CheckedSurface::Guard::AfterPlane, 0);
            fourRows.SetPixels(background);
            rowByRow.SetPixels(background);
            DrawMember(key, s, source, fourRows);
            RasterizeSpriteQuadRowByRow(key)(rowByRow, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d,
                                             s.blendRate, source, s.addColor, s.multiplyColor,
                                             TestBlendTables());
            // The axis-aligned members fill the box: the case is not an empty one.
            if (!(key & GeneralQuad)) {
                EXPECT_NE(fourRows.Pixels(), background) << QuadKernelName(key) << ", " << name;
            }
            EXPECT_EQ(fourRows.Pixels(), rowByRow.Pixels()) << QuadKernelName(key) << ", " << name;
        }
    }
}

// A weight stepped one pixel at a time, from starts that cross 0 at a random column of a
// row up to the widest the walk takes, by steps of every size: from the column the bound
// names, every pixel to the row's end is 0 or more.
TEST(QuadFourRows, WeightsAreCoveredWhereTheBoundSaysSo) {
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int certain = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int64_t width = 1 + static_cast<int64_t>(random() % 2048);
        const float step =
            (random() % 2 ? 1.0f : -1.0f) * std::ldexp(unit(random) + 0.5f, -static_cast<int>(random() % 30));
        const float crossing =
            unit(random) * 1.2f * static_cast<float>(width) - 0.1f * static_cast<float>(width);
        const float start =
            -crossing * step + std::ldexp(unit(random) - 0.5f, -static_cast<int>(random() % 40));
        const int64_t from = CertainlyCoveredFrom(start, step, width);
        float weight = start;
        for (int64_t column = 0; column < width; ++column) {
            if (column >= from) {
                ASSERT_GE(weight, 0.0f) << "start " << start << " step " << step << " at " << column;
            }
            weight += step;
        }
        certain += from < width;
    }
    EXPECT_GT(certain, 5000); // the bound is not merely "never"
    EXPECT_GE(CertainlyCoveredFrom(std::nanf(""), 1.0f, 10), 10);
    EXPECT_GE(CertainlyCoveredFrom(-1.0f, std::numeric_limits<float>::infinity(), 10), 10);
}

} // namespace
