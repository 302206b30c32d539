// compositor_scene_bench: the time per frame of the software compositor drawing one opaque
// 1280 x 720 background and 200 alpha sprites of 64 x 64 (the target cleared first), beside
// pixman compositing the same scene, with the ratio.
#include "BenchScene.h"
#include "BestTime.h"

#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Taken from BenchScene so that pixman's boxes and loops cannot drift from what the software
// compositor draws.
constexpr int32_t kWidth = BenchScene::kWidth;
constexpr int32_t kHeight = BenchScene::kHeight;
constexpr int32_t kSprites = BenchScene::kSprites;
constexpr int32_t kSpriteSize = BenchScene::kSpriteSize;
// Runs of about 0.1 s; ours and pixman's take turns (BestTime.h).
constexpr RunLength kRunLength{7, 0.1};

// The image uses the surface's own pixels without a copy, so the surface must outlive it. A
// surface without alpha gets the x8 format, whose top byte pixman ignores and reads as opaque.
pixman_image_t* Wrap(BenchSurface& surface) {
    return pixman_image_create_bits(surface.HasAlpha() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, surface.Width(),
                                    surface.Height(), surface.Words(), surface.Pitch());
}

} // namespace

int main() {
    IGraph3* graph = LoadGraphBesideProgram();
    if (!graph) {
        std::fprintf(stderr, "Lindeth.so not found beside the program\n");
        return 1;
    }
    BenchScene scene;
    SoftwareSceneFrame software(scene, *graph);

    // Both contenders draw into the same target memory; each frame overwrites the whole of it, so
    // neither depends on what the other left.
    pixman_image_t* pmTarget = Wrap(software.Target());
    pixman_image_t* pmBackground = Wrap(scene.Background());
    std::vector<pixman_image_t*> pmSprites;
    for (int32_t i = 0; i < kSprites; ++i)
        pmSprites.push_back(Wrap(scene.Sprite(i)));
    // pixman colours have 16 bits per channel, so 0xFFFF is full alpha.
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    // The box holds two corners, the second exclusive: it covers x 0 to 1279 and y 0 to 719.
    const pixman_box32_t whole{0, 0, kWidth, kHeight};
    const auto [ours, pixman] = BestSecondsByTurns(
        kRunLength, [&] { software.Draw(); },
        [&] {
            pixman_image_fill_boxes(PIXMAN_OP_SRC, pmTarget, &black, 1, &whole);
            // SRC copies the opaque background with no blending.
            pixman_image_composite32(PIXMAN_OP_SRC, pmBackground, nullptr, pmTarget, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
            // SpriteAt skips the background record, so index i names the same sprite in pmSprites
            // and in the scene, and the drawing order matches ours.
            for (size_t i = 0; i < pmSprites.size(); ++i)
                pixman_image_composite32(PIXMAN_OP_OVER, pmSprites[i], nullptr, pmTarget, 0, 0, 0, 0,
                                         scene.SpriteAt(int32_t(i)).x, scene.SpriteAt(int32_t(i)).y,
                                         kSpriteSize, kSpriteSize);
        });
    std::printf(
        "scene: %d x %d cleared, one opaque background, %d alpha sprites of %d x %d; best of %d runs,\n"
        "those of ours and pixman's alternating\n",
        kWidth, kHeight, kSprites, kSpriteSize, kSpriteSize, kRunLength.runs);
    // The times are in seconds. Ours at 2 ms against pixman at 3 ms prints 1.50, so above 1 ours
    // is faster.
    std::printf("ours %.3f ms/frame, pixman %.3f ms/frame, pixman/ours %.2f (goal: at least 1)\n", ours * 1e3,
                pixman * 1e3, pixman / ours);
    for (pixman_image_t* image : pmSprites)
        pixman_image_unref(image);
    pixman_image_unref(pmBackground);
    pixman_image_unref(pmTarget);
    graph->Release();
    return 0;
}
