// The sprite table on the real surface factory and graphics operations: copy-on-write,
// the back-scene copy and the number queries' edges.
#include "SpriteTable.h"

#include "IGraph3.h"
#include "ISurfaceFactory.h"
#include "OutsideInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

// A surface with neither plane, as no factory makes one: copying it is impossible.
class PlanelessSurface final : public ISurface {
  public:
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    uint8_t* PixelAddress(int32_t, int32_t) override { return nullptr; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return 2; }
    int32_t Height() override { return 2; }
    int32_t BitsPerPixel() override { return 32; }
    int32_t Pitch() override { return 8; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return false; }
    bool HasAlpha() override { return false; }
    // Starts at 1 for the test's own reference. Release only counts down and deletes nothing, so
    // the object can live on the test's stack.
    int32_t references = 1;
};

class SpriteTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table.surfaceFactory = factory.get();
        table.graph = graph.get();
        ASSERT_TRUE(table.Init(64, 32));
    }
    // A sprite holding a new surface of the planes asked for, filled with one colour.
    ISurface* SpriteWithSurface(int32_t number, bool pixel, bool alpha, uint8_t value) {
        // Both planes go to Create, pixel alone to CreatePixelOnly, and everything else to
        // CreateAlphaOnly.
        ISurface* surface = pixel && alpha ? factory->Create(3, 2, 32)
                            : pixel        ? factory->CreatePixelOnly(3, 2, 32)
                                           : factory->CreateAlphaOnly(3, 2);
        graph->FillColorAndAlpha(surface, 0, 0, 3, 2, value, value, value, value);
        SetSpriteSurface(*table.FindOrCreateSprite(number), surface);
        // The record took its own reference, so the creating one is given back here. The returned
        // pointer stays valid only while some record still holds the surface.
        surface->Release();
        return surface;
    }

    COutsideObject<ISurfaceFactory> factory{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph{"Lindeth.so", IID_IGraph3};
    // Holds plain pointers to the two objects above. Members are destroyed in reverse order, so
    // the table goes before the factory and the graphics object it uses.
    SpriteTable table;
};

TEST_F(SpriteTableTest, WritingIntoASharedSurfaceGivesTheSpriteACopyOfTheSamePlanes) {
    struct Case {
        bool pixel, alpha;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        ISurface* shared = SpriteWithSurface(1, c.pixel, c.alpha, 40);
        // Gives the back scene a reference to the same surface, which is what makes it shared.
        // Without this step the sprite would own it alone and get it back uncopied.
        ASSERT_TRUE(table.CloneScene());
        ISurface* writable = table.GetWritableSurface(1);
        ASSERT_NE(writable, nullptr);
        ASSERT_NE(writable, shared);
        EXPECT_EQ(writable->HasPixel(), c.pixel);
        EXPECT_EQ(writable->HasAlpha(), c.alpha);
        // (2, 1) is the last pixel of the 3 x 2 surface, so a copy that stopped short would show
        // here. With no pixel plane the filled value is looked for in byte 3 instead of byte 0.
        EXPECT_EQ(writable->PixelAddress(2, 1)[c.pixel ? 0 : 3], 40) << "the copy holds the picture";
        writable->PixelAddress(2, 1)[3] = 7;
        // The back scene still shows the old picture, through the old surface.
        const SpriteRecord* back = table.backScene.Find(1);
        ASSERT_EQ(back->surface, shared);
        // The 7 written above must not arrive here. With an alpha plane byte 3 still holds the
        // filled 40; without one it reads 255, although the fill passed 40.
        EXPECT_EQ(shared->PixelAddress(2, 1)[3], c.alpha ? 40 : 255);
        EXPECT_EQ(table.FindSprite(1)->width, 3);
        EXPECT_EQ(table.GetWritableSurface(1), writable) << "private now: no second copy";
        // Both scenes are emptied so that the next case starts with a new sprite 1 and no sharing
        // left over.
        table.backScene.Clear();
        table.scene.Clear();
    }
}

TEST_F(SpriteTableTest, ASurfaceWithNeitherPlaneCannotBeCopiedAndIsDropped) {
    PlanelessSurface surface;
    SetSpriteSurface(*table.FindOrCreateSprite(4), &surface);
    SetSpriteSurface(*table.FindOrCreateSprite(5), &surface); // shared by two sprites
    // Before this call there are three references: the test's and one for each sprite. The failed
    // copy gives back sprite 4's, and sprite 5 keeps its own, which leaves 2.
    EXPECT_EQ(table.GetWritableSurface(4), nullptr);
    EXPECT_EQ(table.FindSprite(4)->surface, nullptr);
    EXPECT_EQ(table.FindSprite(4)->width, 0);
    EXPECT_EQ(surface.references, 2);
    table.scene.Clear();
    EXPECT_EQ(surface.references, 1) << "every reference the records took is back";
}

TEST_F(SpriteTableTest, RecreatingANumberReplacesTheRecordAndReleasesItsSurface) {
    PlanelessSurface surface;
    SetSpriteSurface(*table.FindOrCreateSprite(2), &surface);
    table.FindSprite(2)->x = 9;
    ASSERT_TRUE(table.CloneScene());
    // One reference is the test's, one the scene record's and one the back-scene copy's.
    EXPECT_EQ(surface.references, 3);
    // Create on a used number starts a fresh record, so x falls from 9 to 0 and the old record's
    // reference goes. The back scene still holds its own.
    ASSERT_TRUE(table.scene.Create(2));
    EXPECT_EQ(table.FindSprite(2)->x, 0);
    EXPECT_EQ(surface.references, 2);
    ASSERT_TRUE(table.CloneScene()); // the old back-scene copy goes
    EXPECT_EQ(surface.references, 1);
}

TEST_F(SpriteTableTest, UnusedNumbersFollowTheRunOfUsedOnesEvenAtTheLargestNumber) {
    for (int32_t number : {INT_MAX - 1, INT_MAX, -5, -4, 0})
        table.FindOrCreateSprite(number);
    EXPECT_EQ(table.FindUnusedNumber(-5), -3);
    EXPECT_EQ(table.FindUnusedNumber(0), 1);
    // INT_MAX - 1 and INT_MAX are both used, so the search steps past the top and lands on
    // INT_MIN, which is free.
    EXPECT_EQ(table.FindUnusedNumber(INT_MAX - 1), INT_MIN) << "the number wraps as a 32-bit number does";
}

TEST_F(SpriteTableTest, DepthQueriesCountHiddenSpritesAndNegativeDepths) {
    // An empty table answers 0, yet a lone sprite at -7 must give -7, so 0 cannot serve as the
    // starting value of the maximum.
    EXPECT_EQ(table.GetMaxZ(), 0);
    table.FindOrCreateSprite(1)->z = -7;
    EXPECT_EQ(table.GetMaxZ(), -7);
    SpriteRecord* hidden = table.FindOrCreateSprite(2);
    hidden->z = 3;
    hidden->show = false;
    EXPECT_EQ(table.GetMaxZ(), 3);
}

} // namespace
