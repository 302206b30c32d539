// Lists drawn together when the compositor's memory runs out, and when it has what it
// needs from an earlier frame: a program of its own, whose operator new can fail.
#include "HeapAllocationCount.h"
#include "SoftwareCompositor.h"

#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr int32_t kBandRows = 4;

class CompositorAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table.surfaceFactory = factory.get();
        table.graph = graph.get();
        ASSERT_TRUE(table.Init(kWidth, kHeight));
        // A background, blended sprites across several bands and a transformed one after them.
        AddSprite(1, kWidth, kHeight, false, 0, 0);
        AddSprite(2, 13, 11, true, -3, 2).rate = 180;
        AddSprite(3, 9, 17, true, 20, 9);
        SpriteRecord& quad = AddSprite(4, 8, 8, false, 0, 0);
        quad.transformMode = 1;
        quad.vertices[0] = {5, 6, 0, 1};
        quad.vertices[1] = {17, 4, 0, 1};
        quad.vertices[2] = {7, 21, 0, 1};
        quad.vertices[3] = {19, 23, 0, 1};
        quad.texCoords[1] = {8, 0};
        quad.texCoords[2] = {0, 8};
        quad.texCoords[3] = {8, 8};
        AddSprite(5, 6, 6, true, 30, 20).rate = 90;
        for (int32_t number = 1; number <= 5; ++number)
            sprites.push_back(table.FindSprite(number));
        backward.assign(sprites.rbegin(), sprites.rend());
    }

    SpriteRecord& AddSprite(int32_t number, int32_t width, int32_t height, bool alpha, int32_t x, int32_t y) {
        ISurface* surface = alpha ? factory->Create(width, height, 32) : factory->CreatePixelOnly(width, height, 32);
        Fill(surface, static_cast<uint32_t>(number));
        SpriteRecord& record = *table.FindOrCreateSprite(number);
        SetSpriteSurface(record, surface);
        surface->Release();
        record.x = x;
        record.y = y;
        return record;
    }
    static void Fill(ISurface* surface, uint32_t seed) {
        std::mt19937 random(seed);
        for (int32_t y = 0; y < surface->Height(); ++y)
            for (int32_t x = 0; x < surface->Width() * 4; ++x)
                surface->PixelAddress(0, y)[x] = static_cast<uint8_t>(random());
    }
    static bool SameBytes(ISurface* a, ISurface* b) {
        for (int32_t y = 0; y < kHeight; ++y)
            if (std::memcmp(a->PixelAddress(0, y), b->PixelAddress(0, y), 4 * kWidth) != 0) return false;
        return true;
    }

    // Both lists drawn one after another into fresh targets: what drawing together must give.
    struct Drawn {
        ISurface* targets[2];
        SpriteListDraw lists[2];
        void Release() {
            for (ISurface* target : targets)
                target->Release();
        }
    };
    Drawn Fresh() {
        Drawn drawn;
        for (int l = 0; l < 2; ++l) {
            drawn.targets[l] = factory->Create(kWidth, kHeight, 32);
            Fill(drawn.targets[l], 70 + l);
        }
        drawn.lists[0] = {sprites, drawn.targets[0], {0, 0, kWidth, kHeight}};
        drawn.lists[1] = {backward, drawn.targets[1], {0, 3, kWidth, kHeight - 5}};
        return drawn;
    }
    void ExpectAlike(Drawn& together, Drawn& apart) {
        for (int l = 0; l < 2; ++l) {
            EXPECT_TRUE(SameBytes(together.targets[l], apart.targets[l])) << "list " << l;
            EXPECT_EQ(together.lists[l].opaquePixels, apart.lists[l].opaquePixels) << "list " << l;
            EXPECT_EQ(together.lists[l].blendedPixels, apart.lists[l].blendedPixels) << "list " << l;
        }
    }

    COutsideObject<ISurfaceFactory> factory{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph{"Lindeth.so", IID_IGraph3};
    SpriteTable table;
    std::vector<const SpriteRecord*> sprites, backward;
};

// Each allocation of a first frame failed in turn: the lists go one after another, with
// the same bytes and counters; the next frame then bands them as usual.
TEST_F(CompositorAllocationTest, AFailedPlacementDrawsTheListsOneAfterAnother) {
    Drawn apart = Fresh();
    SoftwareCompositor reference(table, *graph.get(), 4 * kWidth * kBandRows);
    for (SpriteListDraw& list : apart.lists)
        reference.RenderSpriteList(list.sprites, list.target, list.targetRect, list.opaquePixels,
                                   list.blendedPixels);
    uint64_t allowed = 0; // the allocations that succeed before the failing one
    for (;; ++allowed) {
        SCOPED_TRACE("allocation " + std::to_string(allowed));
        SoftwareCompositor compositor(table, *graph.get(), 4 * kWidth * kBandRows);
        Drawn together = Fresh();
        const uint64_t before = HeapAllocations();
        FailAllocationAfter(allowed);
        compositor.RenderSpriteLists(together.lists);
        FailNoAllocation();
        const bool oneFailed = HeapAllocations() - before > allowed;
        ExpectAlike(together, apart);
        together.Release();
        if (!oneFailed) break;
        Drawn again = Fresh();
        compositor.RenderSpriteLists(again.lists);
        ExpectAlike(again, apart);
        again.Release();
    }
    EXPECT_GT(allowed, 0u) << "the placement allocated nothing";
    apart.Release();
}

// Once a frame has placed the lists, the same lists again take no memory from the heap.
TEST_F(CompositorAllocationTest, AFrameLikeTheLastAllocatesNothing) {
    SoftwareCompositor compositor(table, *graph.get(), 4 * kWidth * kBandRows);
    Drawn first = Fresh();
    compositor.RenderSpriteLists(first.lists);
    Drawn second = Fresh();
    const uint64_t before = HeapAllocations();
    compositor.RenderSpriteLists(second.lists);
    EXPECT_EQ(HeapAllocations(), before);
    ExpectAlike(second, first);
    first.Release();
    second.Release();
}

} // namespace
