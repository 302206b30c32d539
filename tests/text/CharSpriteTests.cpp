// Character sprites and their manager on a logging engine: handles, drawing once, the saved
// cells, loads that fail, and a loaded sprite's number that this run does not own.
#include "CharSpriteEngineLog.h"
#include "CharSpriteManager.h"
#include "VMArgumentFakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string kThreeWide = "\x82\xa0\x82\xa2\x82\xa4"; // three two-byte characters

TextSpriteSettings Settings(int32_t size, uint8_t alpha = 255) {
    TextSpriteSettings settings;
    settings.Size = size;
    settings.Color = {10, 20, 30, alpha};
    settings.BoldWeight = 1.5f;
    return settings;
}

TEST(CharSpriteManager, HandlesReuseTheFirstFreeSlotAndRefuseWhatNamesNoSprite) {
    CharSpriteEngineLog engine;
    CharSpriteManager manager;
    EXPECT_EQ(manager.CreateHandle(), 0);
    EXPECT_EQ(manager.CreateHandle(), 1);
    EXPECT_TRUE(manager.ReleaseHandle(engine, 0));
    for (int32_t bad : {-1, 0, 2, INT32_MAX}) EXPECT_FALSE(manager.ReleaseHandle(engine, bad)) << bad;
    EXPECT_EQ(manager.Find(0), nullptr);
    EXPECT_EQ(manager.CreateHandle(), 0);
    EXPECT_EQ(manager.CreateHandle(), 2);
}

TEST(CharSprite, DrawsOnlyTheFirstCharacterOnceAndKeepsTheWholeText) {
    CharSpriteEngineLog engine;
    CharSprite sprite;
    sprite.SetPos(engine, 5, 6); // no sprite yet: stored only
    EXPECT_THAT(engine.calls, IsEmpty());
    sprite.SetChar(engine, kThreeWide, Settings(24, 7));
    sprite.SetChar(engine, kThreeWide, Settings(24, 7));
    EXPECT_THAT(engine.calls, ElementsAre("2000 text \x82\xa0", "2000 pos 5,6", "2000 z 0", "2000 rate 255", "2000 show 1"));
    EXPECT_EQ(sprite.GetChar(), kThreeWide);
    // The engine's settings carry opaque colours; the sprite keeps the alpha it was given.
    EXPECT_EQ(engine.settings.Color.a, 255);
    EXPECT_EQ(engine.settings.Size, 24);
    engine.calls.clear();
    sprite.SetChar(engine, kThreeWide, Settings(24, 8));
    EXPECT_THAT(engine.calls, ElementsAre("2000 text \x82\xa0", "2000 pos 5,6", "2000 z 0", "2000 rate 255", "2000 show 1"));

    // A lead byte with nothing after it is one byte.
    CharSprite lone;
    lone.SetChar(engine, "\x82", Settings(16));
    EXPECT_EQ(engine.calls.at(5), "2001 text \x82");
}

TEST(CharSprite, SettersPassOnOnlyChangesAndResetDeletesTheSprite) {
    CharSpriteEngineLog engine;
    CharSprite sprite;
    sprite.SetChar(engine, "A", Settings(16));
    engine.calls.clear();
    sprite.SetPos(engine, 0, 0);
    sprite.SetZ(engine, 0);
    sprite.SetAlphaRate(engine, 255);
    sprite.SetShow(engine, true);
    EXPECT_THAT(engine.calls, IsEmpty());
    sprite.SetPos(engine, 1, 2);
    sprite.SetZ(engine, 3);
    sprite.SetAlphaRate(engine, 4);
    sprite.SetShow(engine, false);
    EXPECT_EQ(sprite.GetAlphaRate(), 4);
    sprite.Reset(engine);
    EXPECT_THAT(engine.calls,
                ElementsAre("2000 pos 1,2", "2000 z 3", "2000 rate 4", "2000 show 0", "2000 delete"));
    EXPECT_EQ(sprite.GetChar(), "");
    EXPECT_EQ(sprite.GetAlphaRate(), 255);
    EXPECT_THAT(engine.scene, IsEmpty());
}

TEST(CharSpriteManager, SavesHeaderSlotsAndRecords) {
    CharSpriteEngineLog engine;
    CharSpriteManager manager;
    manager.CreateHandle();
    manager.CreateHandle();
    manager.ReleaseHandle(engine, 0);
    TextSpriteSettings settings = Settings(16, 200);
    settings.EdgeWeight = -2.0f;
    manager.Find(1)->SetChar(engine, "\xff" "A", settings);
    manager.Find(1)->SetPos(engine, -3, 4);
    FakeVMIntArray array({9, 9});
    ASSERT_TRUE(manager.Save(&array));
    const std::vector<int32_t> expected = {67, 83, 77, 0, 0, 2, 0, 1, -1, 65, 0, 0, 16, 10, 20, 30, 200,
                                           std::bit_cast<int32_t>(1.5f), std::bit_cast<int32_t>(-2.0f),
                                           0, 0, 0, 255, -3, 4, 0, 255, 1, 2000};
    EXPECT_THAT(array.values, ElementsAreArray(expected));

    // What the array refuses fails the save.
    FakeVMIntArray refusing;
    refusing.refuseAlloc = true;
    EXPECT_FALSE(manager.Save(&refusing));
    FakeVMIntArray cut;
    cut.writableCells = 10;
    EXPECT_FALSE(manager.Save(&cut));
    EXPECT_FALSE(manager.Save(nullptr));
}

TEST(CharSpriteManager, LoadRoundTripsAndRebuildDrawsUnderTheSmallestFreeNumber) {
    CharSpriteEngineLog engine;
    CharSpriteManager saved;
    saved.CreateHandle();
    saved.Find(0)->SetChar(engine, "A", Settings(16));
    saved.Find(0)->SetZ(engine, 9);
    FakeVMIntArray array;
    ASSERT_TRUE(saved.Save(&array));
    array.values.back() = 2005; // saved under another number

    CharSpriteEngineLog fresh;
    CharSpriteManager loaded;
    ASSERT_TRUE(loaded.Load(fresh, &array));
    EXPECT_THAT(fresh.calls, IsEmpty()) << "a load draws nothing";
    FakeVMIntArray again;
    ASSERT_TRUE(loaded.Save(&again));
    EXPECT_EQ(again.values, array.values) << "the saved number is kept until the rebuild";
    loaded.Rebuild(fresh);
    EXPECT_THAT(fresh.calls, ElementsAre("2000 text A", "2000 pos 0,0", "2000 z 0", "2000 rate 255",
                                         "2000 show 1", "2000 z 9"));
    EXPECT_EQ(fresh.settings.Size, 16);
}

// The number a loaded sprite holds belongs to whatever has it in this run.
TEST(CharSpriteManager, ALoadedSpriteTouchesNoNumberItDidNotTake) {
    CharSpriteEngineLog engine;
    CharSpriteManager manager;
    manager.CreateHandle();
    manager.Find(0)->SetChar(engine, "A", Settings(16));
    FakeVMIntArray array;
    ASSERT_TRUE(manager.Save(&array));

    engine.calls.clear();
    ASSERT_TRUE(manager.Load(engine, &array)); // clears the owned 2000 first
    EXPECT_THAT(engine.calls, ElementsAre("2000 delete"));
    engine.scene.insert(2000); // the game's own sprite now has the number
    engine.calls.clear();
    CharSprite& sprite = *manager.Find(0);
    sprite.SetPos(engine, 1, 1);
    sprite.SetZ(engine, 1);
    sprite.SetAlphaRate(engine, 1);
    sprite.SetShow(engine, false);
    ASSERT_TRUE(manager.Load(engine, &array)); // a second load
    manager.Find(0)->Reset(engine);
    EXPECT_THAT(engine.calls, IsEmpty());
    EXPECT_EQ(engine.scene.count(2000), 1u);

    // SetChar on a loaded sprite takes a number of its own.
    ASSERT_TRUE(manager.Load(engine, &array));
    manager.Find(0)->SetChar(engine, "B", Settings(16));
    EXPECT_EQ(engine.calls.at(0), "2001 text B");

    // A rebuild replaces the sprite it owns rather than leaving it on the screen.
    engine.calls.clear();
    manager.Rebuild(engine);
    EXPECT_EQ(engine.calls.at(0), "2001 delete");
    EXPECT_EQ(engine.calls.at(1), "2001 text B");
    EXPECT_THAT(engine.scene, ElementsAre(2000, 2001));
}

TEST(CharSpriteManager, LoadFailures) {
    CharSpriteEngineLog engine;
    CharSpriteManager manager;
    manager.CreateHandle();
    FakeVMIntArray good;
    manager.Find(0)->SetChar(engine, "A", Settings(16));
    manager.CreateHandle();
    ASSERT_TRUE(manager.Save(&good));
    engine.calls.clear();

    struct Case {
        const char* what;
        std::vector<int32_t> cells;
    };
    // Refused before the header is accepted: the current character sprites stay.
    const Case refused[] = {
        {"empty", {}},
        {"first cell", {68, 83, 77, 0, 0, 0}},
        {"fifth cell", {67, 83, 77, 0, 1, 0}},
        {"no slot count", {67, 83, 77, 0, 0}},
    };
    for (const Case& c : refused) {
        FakeVMIntArray array(c.cells);
        EXPECT_FALSE(manager.Load(engine, &array)) << c.what;
        EXPECT_EQ(manager.SlotCount(), 2u) << c.what;
    }
    EXPECT_FALSE(manager.Load(engine, nullptr));
    EXPECT_THAT(engine.calls, IsEmpty());

    // A count of no slots empties; a cut record keeps the slots read before it.
    FakeVMIntArray none({67, 83, 77, 0, 0, -5});
    EXPECT_TRUE(manager.Load(engine, &none));
    EXPECT_EQ(manager.SlotCount(), 0u);
    std::vector<int32_t> cut = good.values;
    cut[5] = 3;
    FakeVMIntArray cutArray(cut);
    EXPECT_FALSE(manager.Load(engine, &cutArray)); // the third slot's flag is missing
    EXPECT_EQ(manager.SlotCount(), 2u);
    cut.resize(cut.size() - 2); // the second record's last two cells
    FakeVMIntArray shortRecord(cut);
    EXPECT_FALSE(manager.Load(engine, &shortRecord));
    EXPECT_EQ(manager.SlotCount(), 1u);
    FakeVMIntArray hugeCount({67, 83, 77, 0, 0, INT32_MAX, 0, 0});
    EXPECT_FALSE(manager.Load(engine, &hugeCount));
    EXPECT_EQ(manager.SlotCount(), 2u);
}

} // namespace

namespace {

// A text cell whose low byte is 0 ends the text, so that the next save stays readable.
TEST(CharSpriteManager, ATextCellWithALowZeroByteEndsTheText) {
    CharSpriteEngineLog engine;
    std::vector<int32_t> cells = {67, 83, 77, 0, 0, 1, 1, 65, 256, 66, 0};
    cells.insert(cells.end(), {0, 16, 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 0, 255, 1, 2000});
    FakeVMIntArray array(cells);
    CharSpriteManager manager;
    ASSERT_TRUE(manager.Load(engine, &array));
    EXPECT_EQ(manager.Find(0)->GetChar(), "A");
    FakeVMIntArray saved;
    ASSERT_TRUE(manager.Save(&saved));
    EXPECT_EQ(saved.values.size(), cells.size() - 2);
    CharSpriteManager reloaded;
    EXPECT_TRUE(reloaded.Load(engine, &saved));
}

} // namespace
