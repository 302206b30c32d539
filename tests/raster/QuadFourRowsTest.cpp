// The UseSse members walk four rows at once, and axis-aligned boxes whose v stays the same
// along a row four pixels at a time: on random turned, sheared, perspective, scaled and
// out-of-range geometry their pictures equal, byte for byte, those of the same members
// drawing one row after another.
#include "QuadTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
