// sprite_bench, frame cycle: Update of the engine object over 10000 sprites, with the
// compositor stubbed and the sleeps taken out, beside std::stable_sort of the same
// 10000 (z, y, x) keys; the collection and sort alone, and the whole frame with its
// back-scene copy, each with its ratio to the bare sort.
#include "FrameCycleBench.h"

#include "BestTime.h"
#include "CPRAX.h"
#include "EngineLibraries.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSprites = 10000;

struct Key {
    int32_t z, y, x, number;
};

} // namespace

bool RunFrameCycleBench() {
    FakeHost host(1280, 720);
    if (!LoadEngineLibraries(host)) {
        std::fprintf(stderr, "sprite_bench: the engine's libraries were not found beside the program\n");
        return false;
    }
    NoSleep sleep;
    SystemWindowActivity activity;
    CPRAX engine(sleep, activity);
    if (!engine.Init(&host, 0)) {
        std::fprintf(stderr, "sprite_bench: the engine did not start\n");
        return false;
    }
    EngineCore& core = *engine.Core();
    // The frame cycle alone: the layer draws through the compositor that draws nothing.
    core.layer.SetCompositor(nullptr);

    // Positions and depths spread like a busy scene: few depths, many positions.
    std::vector<Key> keys;
    uint32_t seed = 2463534242u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int32_t number = 1; number <= kSprites; ++number) {
        SpriteRecord* record = core.table.FindOrCreateSprite(number);
        record->z = int32_t(next() % 32);
        record->y = int32_t(next() % 720) - 50;
        record->x = int32_t(next() % 1280) - 50;
        keys.push_back({record->z, record->y, record->x, number});
    }

    std::vector<Key> sorted;
    // The three take turns; each frame says whether it keeps the back scene's copy.
    const auto [bareSort, collectAndSort, wholeFrame] = BestSecondsByTurns(
        kStableRuns,
        [&] {
            sorted = keys;
            std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) {
                if (a.z != b.z) return a.z < b.z;
                if (a.y != b.y) return a.y < b.y;
                return a.x < b.x;
            });
        },
        [&] {
            core.keepPreviousView = false;
            engine.Update();
        },
        [&] {
            core.keepPreviousView = true;
            engine.Update();
        });
    std::printf("Frame cycle over %d sprites (compositor stubbed, no sleeps)\n", kSprites);
    std::printf("%-28s %8.3f ms\n", "std::stable_sort of keys", bareSort * 1e3);
    std::printf("%-28s %8.3f ms   ratio %.3f (goal 2 or less)\n", "Update: collect and sort", collectAndSort * 1e3,
                collectAndSort / bareSort);
    std::printf("%-28s %8.3f ms   ratio %.3f\n", "Update with back-scene copy", wholeFrame * 1e3, wholeFrame / bareSort);
    engine.Release();
    return true;
}
