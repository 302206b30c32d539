// Fuzz loop: seeded mutations of saved character-sprite cells are loaded, saved, loaded
// again and rebuilt; a load must refuse or take them without a fault, and what it takes
// must save back to the same cells (the sanitizer build turns a stray read into a failure).
#include "CharSpriteEngineLog.h"
#include "CharSpriteManager.h"
#include "Mutator.h"
#include "VMArgumentFakes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kRounds = 4000;

std::vector<uint8_t> BytesOf(const std::vector<int32_t>& cells) {
    std::vector<uint8_t> bytes(cells.size() * 4);
    if (!cells.empty()) std::memcpy(bytes.data(), cells.data(), bytes.size());
    return bytes;
}

std::vector<int32_t> CellsOf(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> cells(bytes.size() / 4);
    if (!cells.empty()) std::memcpy(cells.data(), bytes.data(), cells.size() * 4);
    return cells;
}

TEST(CharSpriteFuzz, LoadCells) {
    CharSpriteEngineLog engine;
    CharSpriteManager source;
    for (int i = 0; i < 4; ++i) source.CreateHandle();
    source.ReleaseHandle(engine, 1);
    TextSpriteSettings settings;
    settings.EdgeWeight = 2.5f;
    source.Find(0)->SetChar(engine, "\x82\xa0\x82\xa2", settings);
    source.Find(2)->SetChar(engine, "Z", settings);
    source.Find(2)->SetPos(engine, 7, -7);
    FakeVMIntArray saved;
    ASSERT_TRUE(source.Save(&saved));
    const std::vector<uint8_t> original = BytesOf(saved.values);

    CMutator mutator(20261219);
    int loaded = 0;
    for (int round = 0; round < kRounds; ++round) {
        FakeVMIntArray array(CellsOf(mutator.Mutate(original)));
        CharSpriteEngineLog fresh;
        CharSpriteManager manager;
        if (!manager.Load(fresh, &array)) continue;
        ++loaded;
        FakeVMIntArray first, second;
        ASSERT_TRUE(manager.Save(&first)) << round;
        CharSpriteManager reloaded;
        ASSERT_TRUE(reloaded.Load(fresh, &first)) << round;
        ASSERT_TRUE(reloaded.Save(&second)) << round;
        EXPECT_EQ(first.values, second.values) << round;
        reloaded.Rebuild(fresh);
        reloaded.Clear(fresh);
        EXPECT_TRUE(fresh.scene.empty()) << round << ": the sprites a run drew are all deleted";
    }
    // The mutations must leave enough saves intact for the round trip to be tried.
    EXPECT_GT(loaded, kRounds / 10);
}

} // namespace
