// The surface factory: planes, row layout, first contents, size limits and slots.
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"
#include "SlotCall.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The tests make surfaces through the factory from Glimmerine.so and check their planes, row
// layout, limits and reference count. Surfaces are made and read by slot number in the first test,
// which ties the slot order to the results, and through the interface in the others. The three
// kinds share one layout of four bytes a pixel and differ in the planes they report and in their
// first contents.
class OutsideGlimmerine : public ::testing::Test {
  protected:
    COutsideObject<ISurfaceFactory> factory_{"Glimmerine.so", IID_ISurfaceFactory};
};

TEST_F(OutsideGlimmerine, EachKindHasItsPlanesAlignedRowsAndFirstContents) {
    struct Case {
        const char* kind;
        int slot;
        bool pixel, alpha;
        uint32_t firstPixel;
    };
    // A pixel-only surface starts with its fourth byte at 255, the other two kinds with all bytes
    // 0.
    const Case cases[] = {{"Create", 2, true, true, 0},
                          {"CreatePixelOnly", 3, true, false, 0xFF000000u},
                          {"CreateAlphaOnly", 4, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Called by slot, as the engines do; the alpha-only maker takes no depth.
        ISurface* surface = c.slot == 4 ? CallSlot<ISurface*>(factory_.get(), c.slot, 13, 5)
                                        : CallSlot<ISurface*>(factory_.get(), c.slot, 13, 5, 32);
        ASSERT_NE(surface, nullptr);
        SReleaser<ISurface> release{surface};
        EXPECT_EQ(CallSlot<int32_t>(surface, 4), 13);
        EXPECT_EQ(CallSlot<int32_t>(surface, 5), 5);
        EXPECT_EQ(CallSlot<int32_t>(surface, 6), 32);
        EXPECT_EQ(CallSlot<int32_t>(surface, 7), 64); // 52 bytes rounded up to 16
        // Slots 8 and 3 answer 0 and null for all three kinds, those with alpha included: there
        // are no separate alpha rows.
        EXPECT_EQ(CallSlot<int32_t>(surface, 8), 0);
        EXPECT_EQ(CallSlot<bool>(surface, 9), c.pixel);
        EXPECT_EQ(CallSlot<bool>(surface, 10), c.alpha);
        EXPECT_EQ(CallSlot<uint8_t*>(surface, 3, 0, 0), nullptr);
        for (int y = 0; y < 5; ++y) {
            uint8_t* row = CallSlot<uint8_t*>(surface, 2, 0, y);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(row) % 16, 0u);
            // Three pixels of four bytes put x = 3 at byte 12 of its row.
            EXPECT_EQ(surface->PixelAddress(3, y), row + 12);
            for (int x = 0; x < 13; ++x)
                EXPECT_EQ(*reinterpret_cast<uint32_t*>(row + x * 4), c.firstPixel);
        }
    }
}

TEST_F(OutsideGlimmerine, RefusesSizesOutsideTheLimitsAndOtherDepths) {
    struct Case {
        int32_t width, height, bits;
    };
    // A side may not pass 16384, even when the area is tiny. The area has its own bound: 8193 x
    // 8192 x 4 is 32 KiB above 256 MiB. The INT32_MAX pair would overflow a 32-bit product, so it
    // must be refused and not wrap round to a small size.
    const Case refused[] = {{0, 10, 32},        {10, 0, 32},
                            {-1, 10, 32},       {10, -5, 32},
                            {16385, 1, 32},     {1, 16385, 32},
                            {16384, 16384, 32}, // 1 GiB
                            {8193, 8192, 32},   {INT32_MAX, INT32_MAX, 32},
                            {10, 10, 24},       {10, 10, 8},
                            {10, 10, 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        EXPECT_EQ(factory_->Create(c.width, c.height, c.bits), nullptr);
        EXPECT_EQ(factory_->CreatePixelOnly(c.width, c.height, c.bits), nullptr);
        // The alpha-only maker takes no depth, so for the last three rows it would see a valid 10
        // x 10.
        if (c.bits == 32) {
            EXPECT_EQ(factory_->CreateAlphaOnly(c.width, c.height), nullptr);
        }
    }
    // The largest allowed sizes are made: 256 MiB of pixels.
    ISurface* widest = factory_->CreateAlphaOnly(16384, 4096);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->Pitch(), 16384 * 4);
    widest->Release();
}

TEST_F(OutsideGlimmerine, ReferencesCountAndTheLastReleaseFrees) {
    ISurface* surface = factory_->Create(3, 3, 32);
    ASSERT_NE(surface, nullptr);
    // A new surface starts with one reference, held by the caller, so this makes 2.
    EXPECT_EQ(surface->AddRef(), 2);
    EXPECT_EQ(surface->Release(), 1);
    EXPECT_EQ(surface->Release(), 0); // the sanitizers see a leak or a double free here
    // The library's export does not make surfaces; they come from the factory.
    EXPECT_EQ(factory_.Create()(&IID_IMainSurface), nullptr);
}

} // namespace
