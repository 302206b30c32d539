// compositor_scene_bench: the time per frame of the software compositor drawing one opaque
// 1280 x 720 background and 200 alpha sprites of 64 x 64 (the target cleared first), beside
// pixman compositing the same scene, with the ratio.
#include "SoftwareCompositor.h"

#include "BenchSurface.h"

#include "FilePath.h"
#include "File.h"
#include "Interface.h"
#include "Module.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kSprites = 200;
constexpr int32_t kSpriteSize = 64;
constexpr int kRuns = 7;
constexpr double kSecondsPerRun = 0.1;

// Seconds per frame: the best of kRuns runs of as many frames as fill about kSecondsPerRun.
pixman_image_t* Wrap(BenchSurface& surface) {
    return pixman_image_create_bits(surface.HasAlpha() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, surface.Width(),
                                    surface.Height(), surface.Words(), surface.Pitch());
}

template <class Frame> double BestSecondsPerFrame(Frame&& frame) {
    using Clock = std::chrono::steady_clock;
    auto secondsSince = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const auto probe = Clock::now();
    frame();
    const int frames = std::max(3, int(kSecondsPerRun / std::max(secondsSince(probe), 1e-6)));
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i)
            frame();
        best = std::min(best, secondsSince(start) / frames);
    }
    return best;
}

// The graphics operations library beside the program clears the target.
IGraph3* LoadGraph() {
    const std::string program = platform::ToSystemPath(platform::GetExecutablePath());
    platform::ModuleHandle module = platform::LoadModule(program.substr(0, program.rfind('\\') + 1) + "Lindeth.so");
    auto create = module ? reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"))
                         : nullptr;
    return create ? static_cast<IGraph3*>(create(&IID_IGraph3)) : nullptr;
}

} // namespace

int main() {
    IGraph3* graph = LoadGraph();
    if (!graph) {
        std::fprintf(stderr, "Lindeth.so not found beside the program\n");
        return 1;
    }
    BenchSurface target(kWidth, kHeight, false, 1);
    BenchSurface background(kWidth, kHeight, false, 2);
    std::vector<std::unique_ptr<BenchSurface>> spriteSurfaces;
    std::vector<std::unique_ptr<SpriteRecord>> records;
    std::mt19937 random(3);
    auto addSprite = [&](ISurface* surface, int32_t x, int32_t y) {
        records.push_back(std::make_unique<SpriteRecord>(int32_t(records.size() + 1), nullptr, nullptr));
        SpriteRecord& record = *records.back();
        record.surface = surface;
        record.hasPixel = true;
        record.hasAlpha = surface->HasAlpha();
        record.width = surface->Width();
        record.height = surface->Height();
        record.x = x;
        record.y = y;
    };
    addSprite(&background, 0, 0);
    for (int32_t i = 0; i < kSprites; ++i) {
        spriteSurfaces.push_back(std::make_unique<BenchSurface>(kSpriteSize, kSpriteSize, true, 10 + i));
        addSprite(spriteSurfaces.back().get(), int32_t(random() % (kWidth - kSpriteSize)),
                  int32_t(random() % (kHeight - kSpriteSize)));
    }
    std::vector<const SpriteRecord*> list;
    for (const auto& record : records)
        list.push_back(record.get());

    SpriteTable table; // no alpha clippers, no view offset
    SoftwareCompositor compositor(table, *graph);
    const SpriteRect targetRect{0, 0, kWidth, kHeight};
    const double ours = BestSecondsPerFrame([&] {
        int64_t opaque = 0, blended = 0;
        compositor.RenderSpriteList(list, &target, targetRect, opaque, blended);
    });

    pixman_image_t* pmTarget = Wrap(target);
    pixman_image_t* pmBackground = Wrap(background);
    std::vector<pixman_image_t*> pmSprites;
    for (const auto& surface : spriteSurfaces)
        pmSprites.push_back(Wrap(*surface));
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t whole{0, 0, kWidth, kHeight};
    const double pixman = BestSecondsPerFrame([&] {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, pmTarget, &black, 1, &whole);
        pixman_image_composite32(PIXMAN_OP_SRC, pmBackground, nullptr, pmTarget, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (size_t i = 0; i < pmSprites.size(); ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, pmSprites[i], nullptr, pmTarget, 0, 0, 0, 0, records[i + 1]->x,
                                     records[i + 1]->y, kSpriteSize, kSpriteSize);
    });
    std::printf("scene: %d x %d cleared, one opaque background, %d alpha sprites of %d x %d; best of %d runs\n",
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
