// The UseSse members walk four rows at once, and affine quads whose v stays the same along a
// row four pixels at a time (the general ones each row's drawn run): on random turned,
// sheared, perspective, scaled, trapezoid and out-of-range geometry their pictures equal,
// byte for byte, those of the same members drawing one row after another.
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

void ExpectRowByRowPictures(SceneMaker makeScene, uint32_t seed) {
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
            RasterizeSpriteQuad(key)(fourRows, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d,
                                     s.blendRate, source, s.addColor, s.multiplyColor, TestBlendTables());
            RasterizeSpriteQuadRowByRow(key)(rowByRow, s.clip, s.a, s.texA, s.b, s.texB, s.c, s.texC, s.d,
                                             s.blendRate, source, s.addColor, s.multiplyColor,
                                             TestBlendTables());
            ASSERT_EQ(fourRows.Pixels(), rowByRow.Pixels()) << QuadKernelName(key) << ", trial " << trial;
            ASSERT_TRUE(fourRows.PaddingIntact()) << QuadKernelName(key) << ", trial " << trial;
        }
    }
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
