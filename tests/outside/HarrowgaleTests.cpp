// The view transitions: the software one's surfaces, arithmetic and refusals, and the GPU
// one's render targets, its mix and its part in a lost device, on a recording device.
#include "IViewTransition.h"
#include "IViewTransitionD3D.h"
#include "OutsideInterface.h"
#include "RecordingDevice.h"
#include "SlotCall.h"
#include "TestSurface.h"

#include <gmock/gmock.h>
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
// narrower ones and single bytes, over random pictures, give the formula's bytes, at the
// rate's two ends as well as between them.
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
        for (int k : {0, 1, 2, 64, 127, 128, 129, 200, 255, 256}) {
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

// Every pair of an old and a new byte, at every rate between the ends: the extremes (0 beside
// 255 at k 1 and 255) are where a mix in narrow signed lanes would saturate or wrap, and
// random pictures seldom hold them.
TEST_F(OutsideHarrowgale, EveryPairOfBytesMixesLikeTheFormulaAtEveryRate) {
    constexpr int kSide = 128; // 128 x 128 pixels: 65536 bytes, one for each pair
    ASSERT_TRUE(transition_->Init(kSide, kSide));
    ISurface* back = transition_->GetBackSceneSurface();
    ISurface* scene = transition_->GetSceneSurface();
    for (int y = 0; y < kSide; ++y)
        for (int byte = 0; byte < 4 * kSide; ++byte) {
            const int pair = y * 4 * kSide + byte;
            back->PixelAddress(0, y)[byte] = static_cast<uint8_t>(pair & 0xFF);
            scene->PixelAddress(0, y)[byte] = static_cast<uint8_t>(pair >> 8);
        }
    CTestSurface target(kSide, kSide, true, false);
    for (int k = 1; k < 256; ++k) {
        ASSERT_TRUE(transition_->Update(&target, static_cast<float>(k) / 256.0f));
        for (int pair = 0; pair < 65536; ++pair) {
            const int b = pair & 0xFF, s = pair >> 8;
            const int got = target.PixelAddress(0, pair / (4 * kSide))[pair % (4 * kSide)];
            if (got != b + (((s - b) * k) >> 8))
                FAIL() << "k " << k << ", old " << b << ", new " << s << ": " << got;
        }
    }
    EXPECT_TRUE(target.PaddingIsClear());
}

// One of its own pictures as the target (it has Init's size and depth): at the ends of the
// rate it becomes the picture asked for, itself included, at any width.
TEST_F(OutsideHarrowgale, ItsOwnPictureAsTheTargetBecomesThePictureOfTheRatesEnd) {
    ASSERT_TRUE(transition_->Init(19, 2));
    const uint32_t before = 0x1020C0FFu, after = 0x90204000u;
    struct Case {
        bool intoBackScene;
        float rate;
        uint32_t expected;
    };
    for (const Case& c : {Case{true, 1.0f, after}, Case{true, 0.0f, before}, Case{false, 0.0f, before},
                          Case{false, 1.0f, after}}) {
        SCOPED_TRACE(testing::Message() << "into the back scene " << c.intoBackScene << ", rate " << c.rate);
        Paint(before, after);
        ISurface* target =
            c.intoBackScene ? transition_->GetBackSceneSurface() : transition_->GetSceneSurface();
        ASSERT_TRUE(transition_->Update(target, c.rate));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 19; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, target->PixelAddress(x, y), 4);
                ASSERT_EQ(pixel, c.expected) << x << ", " << y;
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

// --- On the GPU device ---

class OutsideHarrowgaleD3D : public ::testing::Test {
  protected:
    void SetUp() override {
        auto create = module_.Export<CreateInterfaceFunction>("CreateInterface");
        ASSERT_NE(create, nullptr);
        transition_ = static_cast<IViewTransitionD3D*>(create(&IID_IViewTransitionD3D));
        ASSERT_NE(transition_, nullptr);
    }
    void TearDown() override {
        ReleaseTransition();
        EXPECT_EQ(device_.liveObjects, 0);
        EXPECT_EQ(device_.references, 1);
    }
    // Its resources go back to the device it was last given.
    void ReleaseTransition() {
        if (transition_) {
            EXPECT_EQ(transition_->Release(), 0);
        }
        transition_ = nullptr;
    }
    // The targets' and the quads' names in the order made.
    std::vector<std::string> Made() const {
        std::vector<std::string> names;
        for (const RecordedTexture* texture : device_.madeTextures)
            names.push_back(texture->name);
        return names;
    }

    CLoadedModule module_{"Harrowgale.so"};
    RecordingDevice device_;
    IViewTransitionD3D* transition_ = nullptr;
};

TEST_F(OutsideHarrowgaleD3D, PrepareMakesTwoTargetsOfTheViewAndBeginNeedsThem) {
    IViewTransitionD3D& t = *transition_;
    EXPECT_FALSE(t.Prepare(8, 4, 0)) << "no device yet";
    EXPECT_FALSE(t.Begin(1));
    EXPECT_FALSE(t.IsRunning());
    t.SetDevice(&device_);
    EXPECT_FALSE(t.Prepare(0, 4, 0));
    EXPECT_FALSE(t.Prepare(8, -1, 0));
    ASSERT_TRUE(t.Prepare(8, 4, 2));
    EXPECT_EQ(device_.Count("CreateTexture 8x4 RENDERTARGET DEFAULT"), 2u);
    EXPECT_EQ(device_.madeBuffers.size(), 1u);
    for (int32_t number : {0, 3, -7}) {
        EXPECT_TRUE(t.Begin(number)) << "every number cross-fades";
        EXPECT_TRUE(t.IsRunning());
    }
    EXPECT_TRUE(t.End());
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.End()) << "also when none runs";
    ASSERT_TRUE(t.Prepare(16, 16, 0));
    EXPECT_EQ(device_.madeTextures.size(), 2u) << "a second Prepare replaces the targets";
    device_.Fail("CreateTexture", 1);
    EXPECT_FALSE(t.Prepare(8, 4, 0));
    EXPECT_EQ(device_.liveObjects, 0) << "nothing is kept of a failed Prepare";
}

TEST_F(OutsideHarrowgaleD3D, EachSceneIsDrawnIntoItsTargetAndPresentMixesThemAtTheRate) {
    IViewTransitionD3D& t = *transition_;
    t.SetDevice(&device_);
    ASSERT_TRUE(t.Prepare(8, 4, 0));
    ASSERT_TRUE(t.Begin(1));
    const std::vector<std::string> targets = Made(); // scene, back scene
    EXPECT_FALSE(t.EndScene()) << "not begun";
    device_.ForgetLog();
    ASSERT_TRUE(t.BeginBackScene());
    EXPECT_FALSE(t.BeginScene()) << "one target at a time";
    ASSERT_TRUE(t.EndBackScene());
    ASSERT_TRUE(t.BeginScene());
    ASSERT_TRUE(t.EndScene());
    EXPECT_THAT(device_.log,
                testing::ElementsAre("GetRenderTarget", "SetRenderTarget " + targets[1] + ".0",
                                     "Clear 0 TARGET FF000000 1.0 0", "SetRenderTarget BackBuffer", "GetRenderTarget",
                                     "SetRenderTarget " + targets[0] + ".0", "Clear 0 TARGET FF000000 1.0 0",
                                     "SetRenderTarget BackBuffer"));

    struct Case {
        float rate;
        uint32_t alpha;
    };
    const Case cases[] = {{0.25f, 64}, {0.0f, 0}, {1.0f, 255}, {-1.0f, 0}, {3.0f, 255},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        t.Update(c.rate);
        device_.ForgetLog();
        ASSERT_TRUE(t.Present());
        EXPECT_THAT(device_.Between("SetTexture 0", "DrawPrimitive"), testing::Contains("SetTexture 0 " + targets[1]));
        EXPECT_EQ(device_.Count("DrawPrimitive STRIP 0 2"), 1u);
        EXPECT_EQ(device_.Count("DrawPrimitive STRIP 4 2"), 1u);
        EXPECT_EQ(device_.renderTarget, device_.backBuffer) << "Present draws where the engine was drawing";
        float quads[8][7];
        std::memcpy(quads, device_.madeBuffers.back()->bytes.data(), sizeof quads);
        uint32_t diffuse[8];
        for (int i = 0; i < 8; ++i)
            std::memcpy(&diffuse[i], &quads[i][4], 4);
        EXPECT_EQ(diffuse[0] >> 24, 255u) << "the old picture opaque";
        EXPECT_EQ(diffuse[4] >> 24, c.alpha) << "the new one at the rate";
        // Texel centres on pixel centres, the whole view.
        EXPECT_FLOAT_EQ(quads[4][0], -0.5f);
        EXPECT_FLOAT_EQ(quads[7][0], 7.5f);
        EXPECT_FLOAT_EQ(quads[7][1], 3.5f);
        EXPECT_FLOAT_EQ(quads[7][5], 1.0f);
        EXPECT_EQ(device_.state["ALPHABLENDENABLE"], 0u) << "blending is left off";
    }
}

TEST_F(OutsideHarrowgaleD3D, ALostDeviceTakesTheTargetsAndTheNewDeviceGetsThemBack) {
    IViewTransitionD3D& t = *transition_;
    t.SetDevice(&device_);
    ASSERT_TRUE(t.Prepare(8, 4, 0));
    ASSERT_TRUE(t.Begin(2));
    ASSERT_TRUE(t.OnLostDevice());
    ASSERT_TRUE(t.OnLostDevice()) << "the host says it twice";
    EXPECT_EQ(device_.liveObjects, 0);
    EXPECT_FALSE(t.Present());
    EXPECT_TRUE(t.IsRunning()) << "the transition itself goes on";

    RecordingDevice second;
    t.SetDevice(&second);
    ASSERT_TRUE(t.OnResetDevice());
    EXPECT_EQ(second.Count("CreateTexture 8x4 RENDERTARGET DEFAULT"), 2u);
    ASSERT_TRUE(t.BeginScene());
    ASSERT_TRUE(t.EndScene());
    ASSERT_TRUE(t.Present());
    ReleaseTransition();
    EXPECT_EQ(second.liveObjects, 0);
}

} // namespace
