// The UseSse members walk four rows at once: on random turned, sheared, perspective and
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

TEST(QuadFourRows, DrawTheSamePictureAsRowByRow) {
    constexpr int32_t kWidth = 48, kHeight = 40;
    std::mt19937 random(20261219);
    const std::vector<uint32_t> background = PatternPixels(kWidth, kHeight, 5);
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        if (!(key & UseSse)) continue;
        for (int trial = 0; trial < 40; ++trial) {
            const QuadScene s = RandomScene(random, kWidth, kHeight);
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

} // namespace
