// compositor_scene_bench: the time per frame of the software compositor drawing one opaque
// 1280 x 720 background and 200 alpha sprites of 64 x 64 (the target cleared first), beside
// pixman compositing the same scene, with the ratio.
#include "BenchScene.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kWidth = BenchScene::kWidth;
constexpr int32_t kHeight = BenchScene::kHeight;
constexpr int32_t kSprites = BenchScene::kSprites;
constexpr int32_t kSpriteSize = BenchScene::kSpriteSize;
constexpr int kRuns = 7;
constexpr double kSecondsPerRun = 0.1;

pixman_image_t* Wrap(BenchSurface& surface) {
    return pixman_image_create_bits(surface.HasAlpha() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, surface.Width(),
                                    surface.Height(), surface.Words(), surface.Pitch());
}

// Seconds per frame of ours and of pixman: the best of kRuns runs of each, of as many frames
// as fill about kSecondsPerRun. The runs of the two alternate, so that both see the same load
// of the machine.
template <class Ours, class Peer> std::pair<double, double> BestSecondsPerFrame(Ours&& ours, Peer&& peer) {
    using Clock = std::chrono::steady_clock;
    auto secondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto framesPerRun = [&](auto& frame) {
        const auto probe = Clock::now();
        frame();
        return std::max(3, int(kSecondsPerRun / std::max(secondsSince(probe), 1e-6)));
    };
    auto bestOfRun = [&](auto& frame, int frames, double& best) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i)
            frame();
        best = std::min(best, secondsSince(start) / frames);
    };
    const int oursFrames = framesPerRun(ours), peerFrames = framesPerRun(peer);
    double oursBest = 1e9, peerBest = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        bestOfRun(ours, oursFrames, oursBest);
        bestOfRun(peer, peerFrames, peerBest);
    }
    return {oursBest, peerBest};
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

    pixman_image_t* pmTarget = Wrap(software.Target());
    pixman_image_t* pmBackground = Wrap(scene.Background());
    std::vector<pixman_image_t*> pmSprites;
    for (int32_t i = 0; i < kSprites; ++i)
        pmSprites.push_back(Wrap(scene.Sprite(i)));
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t whole{0, 0, kWidth, kHeight};
    const auto [ours, pixman] = BestSecondsPerFrame(
        [&] { software.Draw(); },
        [&] {
            pixman_image_fill_boxes(PIXMAN_OP_SRC, pmTarget, &black, 1, &whole);
            pixman_image_composite32(PIXMAN_OP_SRC, pmBackground, nullptr, pmTarget, 0, 0, 0, 0, 0, 0, kWidth,
                                     kHeight);
            for (size_t i = 0; i < pmSprites.size(); ++i)
                pixman_image_composite32(PIXMAN_OP_OVER, pmSprites[i], nullptr, pmTarget, 0, 0, 0, 0,
                                         scene.SpriteAt(int32_t(i)).x, scene.SpriteAt(int32_t(i)).y,
                                         kSpriteSize, kSpriteSize);
        });
    std::printf(
        "scene: %d x %d cleared, one opaque background, %d alpha sprites of %d x %d; best of %d runs,\n"
        "those of ours and pixman's alternating\n",
        kWidth, kHeight, kSprites, kSpriteSize, kSpriteSize, kRuns);
    std::printf("ours %.3f ms/frame, pixman %.3f ms/frame, pixman/ours %.2f (goal: at least 1)\n", ours * 1e3,
                pixman * 1e3, pixman / ours);
    for (pixman_image_t* image : pmSprites)
        pixman_image_unref(image);
    pixman_image_unref(pmBackground);
    pixman_image_unref(pmTarget);
    graph->Release();
    return 0;
}
