// The integer arithmetic of one pixel: the pixel stages, the colour transform and the
// four-texel filter, each on a one-pixel draw whose texture coordinate is chosen exactly.
#include "QuadTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// Draws single pixels through the quad kernels and compares them with values worked out by hand.
// DrawOne turns a texel list, a coordinate and colours into a scene, calls DrawMember and returns
// the one pixel the clip admits; the case tables feed it keys and expected values. One test
// instead compares a scalar and a packed member with each other over a 256-pixel row. Bgra puts
// blue in the lowest byte and alpha in the highest without masking, so its arguments must lie in 0
// to 255.
uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

constexpr SpriteColor kNoAdd{0, 0, 0, 0};
// 255 is the largest byte multiplier but no identity: (v × 255) >> 8 gives v - 1 for v from 1 to
// 255 and leaves 0 at 0.
constexpr SpriteColor kNeutral{255, 255, 255, 255};

// Draws destination pixel (0, 0), whose texture coordinate is (u, v), over before.
uint32_t DrawOne(QuadKey key, const std::vector<uint32_t>& texels, int32_t sourceWidth, uint32_t before,
                 float u = 0, float v = 0, int32_t rate = 128, SpriteColor add = kNoAdd,
                 SpriteColor multiply = kNeutral) {
    // The texel list is row-major and must hold whole rows: four texels at width 2 make two rows.
    const int32_t sourceHeight = static_cast<int32_t>(texels.size()) / sourceWidth;
    CheckedSurface source(sourceWidth, sourceHeight, key & SourceAlpha);
    source.SetPixels(texels);
    CheckedSurface dest(2, 2, false);
    // The other three pixels start at 0, so a coloured write beside the target shows up in the
    // check of (1, 0).
    dest.SetPixels({before, 0, 0, 0});
    QuadScene scene = RectangleScene(0, 0, 1, 1, 1, 1, {0, 0, 1, 1});
    // Pixel (0, 0) lies on corner A, where A's weight is 1 and those of B and C are 0, so it
    // samples exactly (u, v). B and C only set a step of one texel per pixel.
    scene.texA = {u, v};
    scene.texB = {u + 1, v};
    scene.texC = {u, v + 1};
    scene.blendRate = rate;
    scene.addColor = add;
    scene.multiplyColor = multiply;
    DrawMember(key, scene, source, dest);
    EXPECT_EQ(dest.At(1, 0), 0u); // the clip keeps the rest of the box
    return dest.At(0, 0);
}

// All keys of a case share one expected pixel, so a case groups members whose arithmetic must
// agree for its input. Members that round differently need a case of their own.
struct StageCase {
    const char* name;
    std::vector<QuadKey> keys;
    uint32_t texel, before;
    // Handed to members without a blend rate too: the full-rate cases pass 7 or 9, and their
    // expected pixels do not depend on it.
    int32_t rate;
    uint32_t expected;
    SpriteColor add = kNoAdd, multiply = kNeutral;
};

// The shift rounds towards minus infinity, so falling values move one step further than rising
// ones. At rate 254, 0 to 255 gives (255 × 254) >> 8 = 253, while 255 to 0 gives 255 + (-64770 >>
// 8) = 255 - 254 = 1.
TEST(QuadPixelStage, MixesWithTheWeightRoundingDown) {
    // clang-format off
    const StageCase cases[] = {
        // d' = d + (((s - d) × rate) >> 8) on B, G, R; the destination's alpha stays.
        {"opaque at rate 254", {32, 36, 40, 44}, Bgra(255, 0, 100, 9), Bgra(0, 255, 200, 60), 254, Bgra(253, 1, 100, 60)},
        {"opaque at rate 128", {32, 36}, Bgra(100, 0, 3, 9), Bgra(200, 3, 3, 61), 128, Bgra(150, 1, 3, 61)},
        {"opaque at rate 1", {32, 36}, Bgra(255, 0, 7, 9), Bgra(0, 3, 7, 62), 1, Bgra(0, 2, 7, 62)},
        // Full rate, opaque: the texel replaces the pixel, alpha included.
        {"opaque at full rate", {0, 4, 8, 12, 16, 20}, Bgra(1, 2, 3, 4), Bgra(200, 200, 200, 200), 9, Bgra(1, 2, 3, 4)},
        // Alpha at a rate: weight (A × rate) >> 8.
        {"alpha 255 at rate 254", {96, 100}, Bgra(255, 0, 9, 255), Bgra(0, 255, 9, 63), 254, Bgra(252, 2, 9, 63)},
        {"alpha 0 at rate 254", {96, 100}, Bgra(255, 0, 9, 0), Bgra(0, 255, 9, 64), 254, Bgra(0, 255, 9, 64)},
        {"alpha 255 at rate 1", {96, 100}, Bgra(255, 0, 9, 255), Bgra(0, 255, 9, 65), 1, Bgra(0, 255, 9, 65)},
        {"transformed alpha at rate 254", {97, 101}, Bgra(0, 0, 0, 255), Bgra(255, 255, 255, 66), 254, Bgra(3, 3, 3, 66)},
        {"add alpha 255 on a transparent texel", {97, 101}, Bgra(0, 0, 0, 0), Bgra(255, 255, 255, 67), 254, Bgra(2, 2, 2, 67),
         {0, 0, 0, 255}},
        // Alpha at full rate, scalar: weight A; the destination's alpha stays.
        {"alpha 255, scalar", {64, 72, 80, 88}, Bgra(255, 0, 9, 255), Bgra(0, 255, 9, 68), 7, Bgra(254, 0, 9, 68)},
        {"alpha 1, scalar", {64}, Bgra(10, 20, 9, 1), Bgra(20, 10, 9, 69), 7, Bgra(19, 10, 9, 69)},
        {"alpha 0, scalar", {64}, Bgra(10, 20, 9, 0), Bgra(20, 10, 9, 70), 7, Bgra(20, 10, 9, 70)},
        // Packed: weight A >> 1, shift 7, on all four bytes.
        {"alpha 255, packed", {68, 76, 84, 92}, Bgra(255, 0, 9, 255), Bgra(0, 255, 9, 0), 7, Bgra(253, 1, 9, 253)},
        {"alpha 254, packed", {68}, Bgra(255, 0, 9, 254), Bgra(0, 255, 9, 0), 7, Bgra(253, 1, 9, 252)},
        {"alpha 128 over alpha 255, packed", {68}, Bgra(0, 0, 0, 128), Bgra(0, 0, 0, 255), 7, Bgra(0, 0, 0, 191)},
        {"alpha 255 over alpha 255, packed", {68}, Bgra(0, 0, 0, 255), Bgra(0, 0, 0, 255), 7, Bgra(0, 0, 0, 255)},
        {"alpha 1, packed", {68}, Bgra(10, 20, 9, 1), Bgra(20, 10, 9, 71), 7, Bgra(20, 10, 9, 71)},
    };
    // clang-format on
    for (const StageCase& c : cases)
        for (QuadKey key : c.keys) {
            SCOPED_TRACE(std::string(c.name) + " " + QuadKernelName(key));
            EXPECT_EQ(DrawOne(key, {c.texel}, 1, c.before, 0, 0, c.rate, c.add, c.multiply), c.expected);
        }
}

TEST(QuadColorTransform, RecoloursEveryByteAndSaturates) {
    // clang-format off
    const struct {
        const char* name;
        uint32_t texel;
        // These initialisers run red, green, blue, alpha, while Bgra takes blue first: add {30,
        // 20, 10, 0} appears as Bgra(10, 20, 30, ...).
        SpriteColor add, multiply;
        uint32_t expected;
    } cases[] = {
        {"neutral colours still lower each byte by one", Bgra(255, 1, 0, 200), kNoAdd, kNeutral, Bgra(254, 0, 0, 199)},
        {"blue multiplier 254", Bgra(200, 100, 50, 255), kNoAdd, {255, 255, 254, 255}, Bgra(198, 99, 49, 254)},
        {"red add 1", Bgra(200, 100, 50, 255), {1, 0, 0, 0}, kNeutral, Bgra(199, 99, 50, 254)},
        {"red add 1 on red 0", Bgra(0, 0, 0, 0), {1, 0, 0, 0}, kNeutral, Bgra(0, 0, 1, 0)},
        {"multiply 0 gives the add colour", Bgra(200, 100, 50, 128), {30, 20, 10, 0}, {0, 0, 0, 255}, Bgra(10, 20, 30, 127)},
        {"brightness 128 halves", Bgra(255, 1, 128, 255), kNoAdd, {128, 128, 128, 255}, Bgra(127, 0, 64, 254)},
        {"the sum saturates", Bgra(255, 255, 255, 255), {255, 255, 255, 255}, kNeutral, Bgra(255, 255, 255, 255)},
        {"words act by their low 8 bits", Bgra(100, 100, 100, 100), {-1, 300, 0, 0}, {256, 255, 255, 255}, Bgra(99, 143, 255, 99)},
    };
    // clang-format on
    for (const auto& c : cases)
        for (QuadKey key : {1u, 5u, 9u, 13u}) {
            SCOPED_TRACE(std::string(c.name) + " " + QuadKernelName(key));
            // These keys use neither alpha nor a rate, so the recoloured texel replaces the pixel
            // whole and its alpha can be checked too. In the last case, red is (100 × 0) >> 8 plus
            // 255, and green is 99 + (300 & 255) = 143.
            EXPECT_EQ(DrawOne(key, {c.texel}, 1, 0, 0, 0, 128, c.add, c.multiply), c.expected);
        }
}

TEST(QuadColorTransform, ScalarAndPackedFormsAgreeOnEveryByte) {
    std::vector<uint32_t> texels;
    // The factors 7 and 13 are odd, so modulo 256 they only permute the values: blue, green, red
    // and alpha each run through all 256 bytes once.
    for (uint32_t i = 0; i < 256; ++i)
        texels.push_back(Bgra(i, 255 - i, (i * 7) & 255, (i * 13) & 255));
    // The fixed seed gives the same colours on each run, so a reported round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 24; ++round) {
        // Red add runs from -100 to 499, beyond a byte at both ends, so both forms must also
        // reduce it alike. The braces fix the order of the random calls from left to right.
        const SpriteColor add{int32_t(random() % 600) - 100, int32_t(random() % 256), int32_t(random() % 256),
                              int32_t(random() % 256)};
        const SpriteColor multiply{int32_t(random() % 256), int32_t(random() % 600) - 100,
                                   int32_t(random() % 256), 255};
        CheckedSurface source(256, 1, false);
        source.SetPixels(texels);
        // 256 texels over 256 pixels make pixel x sample column x, so the row meets all the
        // texels.
        QuadScene scene = RectangleScene(0, 0, 256, 1, 256, 1, {0, 0, 256, 1});
        scene.addColor = add;
        scene.multiplyColor = multiply;
        CheckedSurface scalar(256, 1, false), packed(256, 1, false);
        DrawMember(1, scene, source, scalar);
        DrawMember(5, scene, source, packed);
        // Only agreement is checked here; the values themselves are pinned by the case table of
        // the previous test.
        ASSERT_EQ(scalar.Pixels(), packed.Pixels()) << "round " << round;
    }
}

TEST(QuadTexelIndex, CoordinatesOutsideTheSourceSelectAnEdgeTexel) {
    // Blue is 10 plus the column, so the drawn pixel tells which texel was chosen.
    const std::vector<uint32_t> row = {Bgra(10, 0, 0, 255), Bgra(11, 0, 0, 255), Bgra(12, 0, 0, 255)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scalar members truncate first: a value without an integer value becomes the most
    // negative integer and clamps to column 0. SSE members clamp the float first.
    const struct {
        float u;
        // The two differ only at 3e9: truncated first it becomes INT32_MIN and clamps to column 0,
        // clamped first it becomes 2.0 and gives column 2.
        uint32_t scalarColumn, sseColumn;
    } cases[] = {{nan, 0, 0},  {-3e9f, 0, 0}, {-0.5f, 0, 0}, {1.99f, 1, 1},
                 {2.0f, 2, 2}, {7.5f, 2, 2},  {3e9f, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(DrawOne(0, row, 3, 0, c.u) & 255, 10 + c.scalarColumn);
        EXPECT_EQ(DrawOne(4, row, 3, 0, c.u) & 255, 10 + c.sseColumn);
    }
}

// One key per case, because the scalar filter has 8 fraction bits and the packed one 7, which can
// change the result.
struct FilterCase {
    const char* name;
    QuadKey key;
    std::vector<uint32_t> texels;
    int32_t sourceWidth;
    float u, v;
    uint32_t expected;
    SpriteColor add = kNoAdd, multiply = kNeutral;
};

// The largest weights show the two precisions: scalar 255/256 turns 0 to 255 into (255 × 255) >> 8
// = 254, packed 127/128 gives (255 × 127) >> 7 = 253. The transformed cases fix the order of
// steps: 200 and 0 become 255 and 100 and mix to 177, whereas recolouring the mix would give 199.
TEST(QuadFilter, InterpolatesTheTwoByTwoBlockRoundingDown) {
    const uint32_t black = Bgra(0, 0, 0, 0), white = Bgra(255, 255, 255, 255);
    // Blue rises and green falls between the two texels, so both directions of rounding are met.
    // Red and alpha differ by only 1, and half way both round down to 0.
    const std::vector<uint32_t> ramp = {Bgra(0, 255, 1, 0), Bgra(255, 0, 0, 1)};
    // clang-format off
    const FilterCase cases[] = {
        {"on a texel, scalar", 2, {Bgra(1, 2, 3, 4), Bgra(9, 9, 9, 9)}, 2, 0, 0, Bgra(1, 2, 3, 4)},
        {"on a texel, packed", 6, {Bgra(1, 2, 3, 4), Bgra(9, 9, 9, 9)}, 2, 1, 0, Bgra(9, 9, 9, 9)},
        {"half way, scalar", 2, ramp, 2, 0.5f, 0, Bgra(127, 127, 0, 0)},
        {"half way, packed", 6, ramp, 2, 0.5f, 0, Bgra(127, 127, 0, 0)},
        {"largest weight, scalar", 2, ramp, 2, 255.0f / 256, 0, Bgra(254, 0, 0, 0)},
        {"largest weight, packed", 6, ramp, 2, 127.0f / 128, 0, Bgra(253, 1, 0, 0)},
        {"vertical half way", 2, {Bgra(0, 0, 0, 0), Bgra(0, 0, 0, 0), Bgra(255, 0, 0, 0), Bgra(0, 0, 0, 0)}, 2, 0, 0.5f, Bgra(127, 0, 0, 0)},
        {"white beside transparent black", 2, {white, black}, 2, 0.5f, 0, Bgra(127, 127, 127, 127)},
        {"each texel transformed first, scalar", 3, {Bgra(200, 0, 0, 0), Bgra(0, 0, 0, 0)}, 2, 0.5f, 0, Bgra(177, 0, 0, 0), {0, 0, 100, 0}},
        {"each texel transformed first, packed", 7, {Bgra(200, 0, 0, 0), Bgra(0, 0, 0, 0)}, 2, 0.5f, 0, Bgra(177, 0, 0, 0), {0, 0, 100, 0}},
        {"left of the source, scalar", 2, {Bgra(40, 0, 0, 0), Bgra(240, 0, 0, 0)}, 2, -0.5f, 0, Bgra(40, 0, 0, 0)},
        {"right of the source, packed", 6, {Bgra(40, 0, 0, 0), Bgra(240, 0, 0, 0)}, 2, 1.5f, 0, Bgra(240, 0, 0, 0)},
        {"one-texel source", 6, {Bgra(5, 6, 7, 8)}, 1, 0.75f, 0.25f, Bgra(5, 6, 7, 8)},
        // With a blend rate the fixed-point coordinate picks one texel: no filtering.
        {"with a blend rate", 34, ramp, 2, 0.5f, 0, Bgra(0, 127, 0, 0)},
        {"with a blend rate, packed", 38, ramp, 2, 0.99f, 0, Bgra(0, 127, 0, 0)},
    };
    // clang-format on
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + QuadKernelName(c.key));
        // The rate of 128 counts only for the two cases with a blend rate: the first texel's green
        // 255 over 0 becomes (255 × 128) >> 8 = 127.
        EXPECT_EQ(DrawOne(c.key, c.texels, c.sourceWidth, 0, c.u, c.v, 128, c.add, c.multiply), c.expected);
    }
}

} // namespace
