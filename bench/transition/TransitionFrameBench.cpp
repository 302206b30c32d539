// transition_bench, frame part: one transition frame of the engine object (the back scene
// and the scene each drawn, then cross-faded into the main surface) beside two normal
// frames, over a 1280 x 720 opaque background and 200 alpha sprites of 64 x 64 per scene,
// the two timed by turns.
#include "TransitionFrameBench.h"

#include "BestTime.h"
#include "CPRAX.h"
#include "EngineLibraries.h"

#include <cstdio>
#include <random>

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kSprites = 200;
constexpr int32_t kSpriteSize = 64;

void FillRandom(ISurface& surface, std::mt19937& random) {
    for (int32_t y = 0; y < surface.Height(); ++y) {
        uint8_t* pixels = surface.HasPixel() ? surface.PixelAddress(0, y) : nullptr;
        uint8_t* alpha = surface.HasAlpha() ? surface.AlphaAddress(0, y) : nullptr;
        for (int32_t x = 0; x < surface.Width(); ++x) {
            if (pixels)
                for (int32_t byte = 0; byte < 4; ++byte)
                    pixels[4 * x + byte] = uint8_t(random());
            if (alpha) alpha[x] = uint8_t(random());
        }
    }
}

bool AddSprite(EngineCore& core, int32_t number, ISurface* surface, int32_t x, int32_t y,
               std::mt19937& random) {
    SpriteRecord* record = surface ? core.table.FindOrCreateSprite(number) : nullptr;
    if (!record) return false;
    FillRandom(*surface, random);
    SetSpriteSurface(*record, surface);
    surface->Release();
    record->x = x;
    record->y = y;
    record->z = number;
    return true;
}

} // namespace

bool RunTransitionFrameBench() {
    FakeHost host(kWidth, kHeight);
    NoSleep sleep;
    SystemWindowActivity activity;
    CPRAX engine(sleep, activity);
    if (!LoadEngineLibraries(host) || !engine.Init(&host, 0)) {
        std::fprintf(stderr,
                     "transition_bench: the engine did not start with the libraries beside the program\n");
        return false;
    }
    EngineCore& core = *engine.Core();
    std::mt19937 random(7);
    bool built = AddSprite(core, 1, core.surfaceFactory->CreatePixelOnly(kWidth, kHeight, 32), 0, 0, random);
    for (int32_t number = 2; built && number <= kSprites + 1; ++number)
        built = AddSprite(core, number, core.surfaceFactory->Create(kSpriteSize, kSpriteSize, 32),
                          int32_t(random() % (kWidth - kSpriteSize)),
                          int32_t(random() % (kHeight - kSpriteSize)), random);
    // A drawn frame gives the back scene the same sprites: the old picture is as busy.
    if (!built || !engine.Update() || !core.BeginTransition(1) || !engine.TransitionFrame(0.5f)) {
        std::fprintf(stderr, "transition_bench: the scene or the transition could not be made\n");
        engine.Release();
        return false;
    }
    // The two take turns (BestTime.h), over three times the usual number of runs: the ratio
    // swings with the machine's load.
    constexpr RunLength kRunLength{3 * kStableRuns.runs, kStableRuns.seconds};
    const auto [transition, twoFrames] = BestSecondsByTurns(
        kRunLength, [&] { engine.TransitionFrame(0.5f); },
        [&] {
            engine.Update();
            engine.Update();
        });
    std::printf("transition frame, 1280x720, background and %d alpha sprites of %dx%d per scene:\n", kSprites,
                kSpriteSize, kSpriteSize);
    std::printf("  ours %.3f ms, two normal frames %.3f ms, ratio %.2fx (goal <= 1.2x)\n", transition * 1e3,
                twoFrames * 1e3, transition / twoFrames);
    core.EndTransition();
    engine.Release();
    return true;
}
