// The blend tables, the key that picks a plain sprite's member, and the fill counters.
#include "BlendCall.h"
#include "Blit2DKey.h"

#include <gtest/gtest.h>

namespace {

// The multiply entries show a division by 255, not 256: 255 x 255 must stay 255 and 255 x 1 must
// stay 1. The saturate table is indexed by a sum of two bytes, which reaches 510 at most.
TEST(BlendTables, HoldTheirEntries) {
    const BlendTables& tables = SharedBlendTables();
    EXPECT_EQ(tables.SaturateTable[0], 0);
    EXPECT_EQ(tables.SaturateTable[255], 255);
    EXPECT_EQ(tables.SaturateTable[256], 255);
    EXPECT_EQ(tables.SaturateTable[511], 255);
    EXPECT_EQ(tables.MultiplyTable[255 * 256 + 255], 255);
    EXPECT_EQ(tables.MultiplyTable[255 * 256 + 1], 1);
    EXPECT_EQ(tables.MultiplyTable[128 * 256 + 128], 64);
    // The screen table is built from the multiply table; the kernels read it as
    // 255 - floor((255 - d) x (255 - s) / 255).
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s)
            ASSERT_EQ(tables.ScreenTable[256 * d + s], 255 - (255 - d) * (255 - s) / 255) << d << ", " << s;
}

// `what` is printed when a case fails; `key` holds the draw method from bit 24 up and the flags in
// the low five bits.
struct KeyCase {
    const char* what;
    int32_t drawMethod;
    SpriteColor add;
    SpriteColor mul;
    bool clipper;
    int32_t rate;
    bool alpha;
    bool simd;
    int32_t width;
    Blit2DKey key;
};

constexpr SpriteColor kNoAdd{0, 0, 0, 0};
constexpr SpriteColor kWhite{255, 255, 255, 255};

// The expected flags add up from 1 for SSE2, 2 for a colour transform, 4 for the clipper, 8 for a
// rate below 255 and 16 for source alpha. The last case sets them all, 31, and is exactly 4 pixels
// wide, the least that keeps the SSE2 flag.
const KeyCase kKeyCases[] = {
    {"plain sprite", 0, kNoAdd, kWhite, false, 255, false, true, 4, 1},
    {"3 pixels wide uses a member without UseSse2", 0, kNoAdd, kWhite, false, 255, false, true, 3, 0},
    {"no SSE2", 0, kNoAdd, kWhite, false, 255, false, false, 100, 0},
    {"multiply alpha is not looked at", 0, kNoAdd, {255, 255, 255, 0}, false, 255, false, false, 8, 0},
    {"only low bytes count", 0, {0x100, 0, 0x7F00, 0}, {0x1FF, -1, 0xAFF, 0}, false, 255, false, false, 8, 0},
    {"add alpha transforms", 0, {0, 0, 0, 1}, kWhite, false, 255, false, false, 8, 2},
    {"multiply blue transforms", 0, kNoAdd, {255, 255, 254, 255}, false, 255, false, false, 8, 2},
    {"alpha clipper", 1, kNoAdd, kWhite, true, 255, false, true, 8, (1 << 24) + 5},
    {"blend rate", 2, kNoAdd, kWhite, false, 254, false, true, 8, (2 << 24) + 9},
    {"source alpha", 3, kNoAdd, kWhite, false, 255, true, true, 8, (3 << 24) + 17},
    {"every flag", 3, {1, 0, 0, 0}, kWhite, true, 1, true, true, 4, (3 << 24) + 31},
};

TEST(Blit2DKey, FlagsFollowTheSprite) {
    for (const KeyCase& c : kKeyCases) {
        const Blit2DKey key =
            MakeBlit2DKey(c.drawMethod, c.add, c.mul, c.clipper, c.rate, c.alpha, c.simd, c.width);
        EXPECT_EQ(key, c.key) << c.what;
        // The member table holds 32 entries for each draw method, so method 3 with flags 17 is
        // entry 113.
        EXPECT_EQ(Blit2DKernelOf(key), kBlitSprite2D[32 * c.drawMethod + (c.key & 31)]) << c.what;
    }
}

// 256 is here because shifting it left by 24 bits leaves nothing in 32 bits: a key made by the
// shift alone would pass for method 0.
TEST(Blit2DKey, DrawMethodsOutsideTheFourHaveNoMember) {
    for (int32_t method : {4, 7, -1, 256, 0x7FFFFFFF, -0x7FFFFFFF - 1})
        EXPECT_EQ(Blit2DKernelOf(MakeBlit2DKey(method, kNoAdd, kWhite, true, 100, true, true, 8)), nullptr)
            << method;
}

// Either the flag or a rate below 255 makes a sprite count as blended, by its area: 3 x 4 and 5 x
// 6.
TEST(FillCounters, SeparateOpaqueFromBlendedPixels) {
    int32_t opaque = 0;
    int32_t blended = 0;
    CountClearFill(opaque, 640, 480);
    CountSpriteFill(opaque, blended, 10, 20, false, 255);
    CountSpriteFill(opaque, blended, 3, 4, true, 255);
    CountSpriteFill(opaque, blended, 5, 6, false, 254);
    EXPECT_EQ(opaque, 640 * 480 + 200);
    EXPECT_EQ(blended, 12 + 30);
}

} // namespace
