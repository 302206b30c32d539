// The software view transition: surfaces, the cross-fade's arithmetic, and refusals.
#include "IViewTransition.h"
#include "OutsideInterface.h"
#include "SlotCall.h"
#include "TestSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace {

class OutsideHarrowgale : public ::testing::Test {
  protected:
    COutsideObject<IViewTransition> transition_{"Harrowgale.so", IID_IViewTransition};

    // Fills the back scene with `before` and the scene with `after` (all bytes).
    void Paint(uint32_t before, uint32_t after) {
        for (auto [surface, value] : {std::pair{transition_->GetBackSceneSurface(), before},
                                      std::pair{transition_->GetSceneSurface(), after}})
            for (int y = 0; y < surface->Height(); ++y)
                for (int x = 0; x < surface->Width(); ++x)
                    std::memcpy(surface->PixelAddress(x, y), &value, 4);
    }
};

TEST_F(OutsideHarrowgale, InitMakesTwoBorrowedSurfacesOfTheViewSize) {
    void* t = transition_.get();
    EXPECT_EQ(CallSlot<ISurface*>(t, 6), nullptr);
    EXPECT_FALSE(CallSlot<bool>(t, 2, 0, 10));
    EXPECT_FALSE(CallSlot<bool>(t, 2, 20000, 10));
    ASSERT_TRUE(CallSlot<bool>(t, 2, 7, 3));
    ISurface* scene = CallSlot<ISurface*>(t, 6);
    ISurface* back = CallSlot<ISurface*>(t, 7);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(scene, back);
    for (ISurface* s : {scene, back}) {
        EXPECT_EQ(s->Width(), 7);
        EXPECT_EQ(s->Height(), 3);
        EXPECT_EQ(s->BitsPerPixel(), 32);
    }
    EXPECT_TRUE(transition_->Init(4, 4)); // a second Init replaces both
    EXPECT_EQ(transition_->GetSceneSurface()->Width(), 4);
}

TEST_F(OutsideHarrowgale, EveryNumberCrossFadesAndRateIsClamped) {
    ASSERT_TRUE(transition_->Init(3, 2));
    void* t = transition_.get();
    for (int number : {0, 1, 57, -3}) {
        EXPECT_TRUE(CallSlot<bool>(t, 3, number));
        EXPECT_TRUE(CallSlot<bool>(t, 3, number)); // a second Begin restarts
    }
    // Bytes of old 0x10_20_C0_FF and new 0x90_20_40_00 (A, R, G, B in the word).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float rate;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0x1020C0FFu},   {1.0f, 0x90204000u},   {0.5f, 0x5020807Fu},
        {0.25f, 0x3020A0BFu},  {-2.0f, 0x1020C0FFu},  {7.0f, 0x90204000u},
        {nan, 0x1020C0FFu},    {0.001f, 0x1020C0FFu}, // round(0.256) is 0
        {0.999f, 0x90204000u},                        // round(255.74) is 256: the new picture exactly
        {0.996f, 0x8F204000u},                        // 255 is not 256: the old bytes still show through
    };
    Paint(0x1020C0FFu, 0x90204000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CTestSurface target(3, 2, true, false);
        EXPECT_TRUE(CallSlot<bool>(t, 5, static_cast<ISurface*>(&target), c.rate));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(target.Pixel(x, y), c.expected);
        EXPECT_TRUE(target.PaddingIsClear());
    }
    EXPECT_TRUE(CallSlot<bool>(t, 4));
    // Outside Begin ... End, Update still composes and End still answers true.
    CTestSurface target(3, 2);
    EXPECT_TRUE(transition_->Update(&target, 1.0f));
    EXPECT_EQ(target.Pixel(2, 1), 0x90204000u);
    EXPECT_TRUE(transition_->End());
}

// The mix takes rows many bytes at a time: widths that leave every mix of wide registers,
// narrower ones and single bytes, over random pictures, give the formula's bytes.
TEST_F(OutsideHarrowgale, WideRowsMixLikeTheFormula) {
    std::mt19937 random(11);
    for (int width : {1, 3, 4, 5, 8, 12, 13, 29, 64}) {
        ASSERT_TRUE(transition_->Init(width, 3));
        ISurface* back = transition_->GetBackSceneSurface();
        ISurface* scene = transition_->GetSceneSurface();
        for (ISurface* surface : {back, scene})
            for (int y = 0; y < 3; ++y)
                for (int byte = 0; byte < 4 * width; ++byte)
                    surface->PixelAddress(0, y)[byte] = static_cast<uint8_t>(random());
        for (int k : {1, 2, 64, 127, 128, 129, 200, 255}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", k " << k);
            CTestSurface target(width, 3, true, false);
            ASSERT_TRUE(transition_->Update(&target, static_cast<float>(k) / 256.0f));
            for (int y = 0; y < 3; ++y)
                for (int byte = 0; byte < 4 * width; ++byte) {
                    const int b = back->PixelAddress(0, y)[byte], s = scene->PixelAddress(0, y)[byte];
                    ASSERT_EQ(target.PixelAddress(0, y)[byte], b + (((s - b) * k) >> 8)) << "byte " << byte;
                }
            EXPECT_TRUE(target.PaddingIsClear());
        }
    }
}

TEST_F(OutsideHarrowgale, TargetsOfAnotherSizeOrDepthAreRefused) {
    CTestSurface target(3, 2);
    EXPECT_FALSE(transition_->Update(&target, 0.5f)); // before Init
    ASSERT_TRUE(transition_->Init(3, 2));
    Paint(0x11111111u, 0x22222222u);
    CTestSurface narrow(2, 2), tall(3, 3), grey(3, 2, true, false, 8);
    for (ISurface* wrong : {static_cast<ISurface*>(nullptr), static_cast<ISurface*>(&narrow),
                            static_cast<ISurface*>(&tall), static_cast<ISurface*>(&grey)})
        EXPECT_FALSE(transition_->Update(wrong, 0.5f));
    EXPECT_EQ(narrow.Pixel(0, 0), 0u);
    EXPECT_EQ(tall.Pixel(0, 0), 0u);
    EXPECT_FALSE(transition_->Init(-1, 2));
    EXPECT_EQ(transition_->GetSceneSurface(), nullptr); // a failed Init leaves none
    EXPECT_FALSE(transition_->Update(&target, 0.5f));
}

} // namespace
