// Every one of the 128 members against the reference model over a table of geometries:
// bit for bit where the geometry is exact in binary (powers-of-two areas, dyadic corners
// and texture coordinates), elsewhere within one texel step at a coordinate's rounding
// boundary and one pixel's coverage at an edge. The destination's padding, the clip and
// the source's guard page stand watch over every draw.
#include "QuadTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// One row of the table: four corners, texture coordinates for the first three of them, the source
// to draw from, and how strictly to compare. Rows are filled by position, so the order of the
// fields matters.
struct Geometry {
    const char* name;
    SpriteVertex a, b, c, d;
    TexCoord texA, texB, texC;
    SourceSpec source;
    // The default matches the 40 by 32 destination of the test. A row that sets exact to false has
    // to spell out the clip as well, because exact comes after it.
    ClipRect clip = {0, 0, 40, 32};
    bool exact = true;
};

// Short names for the table. With kAfter a read past the end of the source plane faults, with
// kBefore a read ahead of its start.
constexpr CheckedSurface::Guard kAfter = CheckedSurface::Guard::AfterPlane;
constexpr CheckedSurface::Guard kBefore = CheckedSurface::Guard::BeforePlane;

// clang-format off
const Geometry kGeometries[] = {
    {"square 4x4 at (1,1)", {1, 1, 0, 1}, {5, 1, 0, 1}, {1, 5, 0, 1}, {5, 5, 0, 1}, {0, 0}, {4, 0}, {0, 4}, {4, 4, kAfter, 0}},
    {"square moved half a pixel", {1.5f, 1.5f, 0, 1}, {5.5f, 1.5f, 0, 1}, {1.5f, 5.5f, 0, 1}, {5.5f, 5.5f, 0, 1}, {0, 0}, {4, 0}, {0, 4}, {4, 4, kBefore, 3}},
    {"scaled up 4 by 2", {2, 3, 0, 1}, {34, 3, 0, 1}, {2, 19, 0, 1}, {34, 19, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    {"scaled down", {4, 4, 0, 1}, {12, 4, 0, 1}, {4, 12, 0, 1}, {12, 12, 0, 1}, {0, 0}, {32, 0}, {0, 32}, {32, 32, kBefore, 1}},
    {"turned 180 degrees", {21, 21, 0, 1}, {5, 21, 0, 1}, {21, 5, 0, 1}, {5, 5, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    {"turned 90 degrees", {20, 4, 0, 1}, {20, 20, 0, 1}, {4, 4, 0, 1}, {4, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kBefore, 2}},
    {"turned 45 degrees", {16, 2, 0, 1}, {24, 10, 0, 1}, {8, 10, 0, 1}, {16, 18, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    {"sheared", {4, 4, 0, 1}, {20, 4, 0, 1}, {12, 20, 0, 1}, {28, 20, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kBefore, 1}},
    {"mirrored left to right", {5, 1, 0, 1}, {1, 1, 0, 1}, {5, 5, 0, 1}, {1, 5, 0, 1}, {0, 0}, {4, 0}, {0, 4}, {4, 4, kAfter, 0}},
    {"mirrored top to bottom", {5, 25, 0, 1}, {25, 25, 0, 1}, {5, 5, 0, 1}, {25, 5, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    {"self-crossing", {5, 5, 0, 1}, {25, 5, 0, 1}, {25, 25, 0, 1}, {5, 25, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    {"clipped on all sides", {-2, -2, 0, 1}, {6, -2, 0, 1}, {-2, 6, 0, 1}, {6, 6, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}, {2, 3, 5, 4}},
    {"clipped by the destination's edge", {24, 16, 0, 1}, {56, 16, 0, 1}, {24, 48, 0, 1}, {56, 48, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kBefore, 0}},
    {"wholly right of the clip", {30, 4, 0, 1}, {38, 4, 0, 1}, {30, 12, 0, 1}, {38, 12, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}, {0, 0, 20, 32}},
    {"texture beyond the source", {2, 2, 0, 1}, {18, 2, 0, 1}, {2, 18, 0, 1}, {18, 18, 0, 1}, {-4, -4}, {12, -4}, {-4, 12}, {8, 8, kAfter, 0}},
    {"texture far beyond, turned", {20, 2, 0, 1}, {36, 10, 0, 1}, {12, 18, 0, 1}, {28, 26, 0, 1}, {-64, 40}, {64, 40}, {-64, -88}, {8, 8, kBefore, 0}},
    {"one-texel source", {3, 3, 0, 1}, {11, 3, 0, 1}, {3, 11, 0, 1}, {11, 11, 0, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1, kAfter, 0}},
    {"perspective, far side up", {8, 0, 0, 2}, {24, 0, 0.5f, 2}, {0, 16, 0, 1}, {32, 16, 0, 1}, {0, 0}, {16, 0}, {0, 16}, {16, 16, kAfter, 0}},
    {"perspective square, w 1 2 1", {0, 0, 0, 1}, {32, 0, 1, 2}, {0, 32, 0, 1}, {32, 32, 0, 1}, {0, 0}, {16, 0}, {0, 16}, {16, 16, kBefore, 1}},
    {"perspective with equal w", {2, 2, 0, 4}, {18, 2, 1, 4}, {2, 18, 0, 4}, {18, 18, 0, 4}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}},
    // Inexact geometry: compared within the rounding tolerance.
    {"rectangle on half pixels", {2.5f, 3.5f, 0, 1}, {10.5f, 3.5f, 0, 1}, {2.5f, 9.5f, 0, 1}, {10.5f, 9.5f, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}, {0, 0, 40, 32}, false},
    {"rectangle 8 by 6", {2, 3, 0, 1}, {10, 3, 0, 1}, {2, 9, 0, 1}, {10, 9, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kBefore, 0}, {0, 0, 40, 32}, false},
    {"turned 30 degrees", {8, 1, 0, 1}, {29.65f, 13.5f, 0, 1}, {1.75f, 11.83f, 0, 1}, {23.4f, 24.33f, 0, 1}, {0, 0}, {10, 0}, {0, 5}, {10, 5, kAfter, 0}, {0, 0, 40, 32}, false},
    {"reflex corner at B", {5, 5, 0, 1}, {12, 18, 0, 1}, {5, 25, 0, 1}, {25, 25, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kBefore, 2}, {0, 0, 40, 32}, false},
    {"parallelogram to texel (7,5)", {5, 5, 0, 1}, {21, 9, 0, 1}, {9, 21, 0, 1}, {25, 25, 0, 1}, {0, 0}, {8, 0}, {0, 6}, {8, 6, kAfter, 0}, {0, 0, 40, 32}, false},
    {"triangle with a sliver", {5, 5, 0, 1}, {25, 5, 0, 1}, {5, 25, 0, 1}, {15.2f, 15.2f, 0, 1}, {0, 0}, {8, 0}, {0, 8}, {8, 8, kAfter, 0}, {0, 0, 40, 32}, false},
    {"perspective worked example", {0, 0, 0, 1}, {100, 0, 1, 3}, {0, 100, 0, 1}, {100, 100, 0, 1}, {0, 0}, {64, 0}, {0, 64}, {64, 64, kBefore, 0}, {0, 0, 40, 32}, false},
    {"perspective, turned and sheared", {6, 2, 0, 1.5f}, {30, 6, 0.5f, 3}, {2, 26, 0, 0.75f}, {34, 30, 0, 2}, {0.3f, 0.1f}, {20.7f, -1}, {-2, 14.2f}, {16, 12, kAfter, 1}, {1, 1, 38, 30}, false},
};
// clang-format on

QuadScene SceneOf(const Geometry& g, QuadKey key) {
    // Only the blend rate depends on the key: 200 with the SourceAlpha bit, 77 without it.
    // Everything else is the same for each member, so one geometry gives comparable pictures.
    QuadScene scene;
    scene.a = g.a;
    scene.b = g.b;
    scene.c = g.c;
    scene.d = g.d;
    scene.texA = g.texA;
    scene.texB = g.texB;
    scene.texC = g.texC;
    scene.clip = g.clip;
    scene.blendRate = (key & SourceAlpha) ? 200 : 77;
    // The four values differ from each other, so a member that mixes up channels adds the wrong
    // amounts.
    scene.addColor = {12, 200, 0, 40};
    scene.multiplyColor = {128, 255, 90, 255};
    return scene;
}

std::string Hex(uint32_t value) {
    // Eight digits and the terminator fit with room to spare. Leading zeros are kept, so 0xFF
    // prints as 000000FF and the channels line up in a message.
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A differing pixel is accepted when the model, moved by a rounding step in u or v,
// gives the member's value, or when the pixel's corner lies on an edge.
bool WithinTolerance(QuadKey key, const QuadScene& scene, const ReferenceImage& source,
                     const ReferencePixel& pixel, uint32_t memberValue) {
    // On an edge, rounding may decide either way whether the pixel is covered. The next line
    // accepts a member that left it untouched.
    const bool onEdge = pixel.nearestEdge < 1e-4f;
    if (onEdge && memberValue == pixel.before) return true;
    // Away from the edges, a pixel that the model leaves alone gets no tolerance. An undrawn pixel
    // on an edge goes on to the shading test, since the member may have covered it.
    if (!pixel.drawn && !onEdge) return false;
    // Members with both the Perspective and UseSse bits get four times the spread of the others.
    const float spread = (key & Perspective) && (key & UseSse) ? 1.0f / 1024 : 1.0f / 4096;
    // The step grows with the size of the coordinate. At u = 15 it is 16/4096, or 1/256 of a
    // texel, and 1/64 with the wider spread.
    const float du = spread * (1 + std::fabs(pixel.u)), dv = spread * (1 + std::fabs(pixel.v));
    // Tries nine positions, the unmoved one among them, and one exact match is enough. With u =
    // 2.9999 and the smaller spread, du is about 0.001, so the upper try crosses 3 into the next
    // texel.
    for (float u : {pixel.u - du, pixel.u, pixel.u + du})
        for (float v : {pixel.v - dv, pixel.v, pixel.v + dv})
            if (ReferenceShade(key, scene, source, u, v, pixel.before) == memberValue) return true;
    return false;
}

// GoogleTest finds this overload by the argument's type, so it must stay in the namespace of
// Geometry. Failures then show the name of the geometry.
void PrintTo(const Geometry& geometry, std::ostream* out) {
    *out << geometry.name;
}

class QuadAgreement : public testing::TestWithParam<Geometry> {};

// Runs once per geometry and goes through all keys inside. Each key is drawn by the member and by
// the model, and the two pictures are compared pixel by pixel. The trace from the model supplies
// what the tolerance check needs to know about a differing pixel.
TEST_P(QuadAgreement, EveryMemberDrawsTheModelsPicture) {
    const Geometry& g = GetParam();
    constexpr int32_t kWidth = 40, kHeight = 32;
    for (QuadKey key = 0; key < kQuadKeyCount; ++key) {
        // Adds the member's name to each failure below, which otherwise would not tell the keys
        // apart.
        SCOPED_TRACE(QuadKernelName(key));
        const QuadScene scene = SceneOf(g, key);
        const DrawnPair pair = DrawBoth(key, scene, g.source, kWidth, kHeight);
        ASSERT_TRUE(pair.padding);

        // The tolerance check shades again from this copy, so it must hold the same picture that
        // DrawBoth drew from. A change of the pattern or its seed has to be made in both places.
        CheckedSurface sourceForShade(g.source.width, g.source.height, true);
        sourceForShade.SetPixels(PatternPixels(g.source.width, g.source.height, 7));
        const ReferenceImage source = ImageOf(sourceForShade);
        // Finds a traced pixel by its position. The pointers refer into pair.trace, which must not
        // change while the map is in use.
        std::map<std::pair<int32_t, int32_t>, const ReferencePixel*> traced;
        for (const ReferencePixel& pixel : pair.trace)
            traced[{pixel.x, pixel.y}] = &pixel;

        int differences = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                // Both pictures are stored row by row without padding, so pixel (3, 2) is at index
                // 2 * 40 + 3 = 83.
                const uint32_t member = pair.member[y * kWidth + x],
                               reference = pair.reference[y * kWidth + x];
                if (member == reference) continue;
                ++differences;
                const auto found = traced.find({x, y});
                // An exact geometry has no tolerance at all, and neither has a pixel that the
                // trace does not hold. The order of the conditions matters: found may be
                // dereferenced only after the comparison with end().
                const bool accepted = !g.exact && found != traced.end() &&
                                      WithinTolerance(key, scene, source, *found->second, member);
                // A fatal assertion, so the first unaccepted pixel also ends the run over the
                // remaining keys of this geometry.
                ASSERT_TRUE(accepted) << "pixel (" << x << ", " << y << "): member " << Hex(member)
                                      << ", model " << Hex(reference);
            }
        // The tolerance is for single boundary pixels, not for a different picture.
        EXPECT_LE(differences, static_cast<int>(pair.trace.size() / 20 + 2));
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "square 4x4 at (1,1)"
// becomes "square_4x4_at__1_1_". The results must also be unique, so two geometries may not differ
// in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Geometries, QuadAgreement, testing::ValuesIn(kGeometries),
                         [](const testing::TestParamInfo<Geometry>& info) {
                             std::string name;
                             // The cast in the loop is needed because isalnum is undefined for
                             // negative values, which a plain char can hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
