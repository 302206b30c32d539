// BenchScene: the frame the scene benchmarks draw: one opaque 1280 x 720 background and 200
// alpha sprites of 64 x 64 at fixed random places, as surfaces and as the engine's sprite
// records (background first), and the software compositor drawing it.
#pragma once

#include "BenchSurface.h"
#include "SoftwareCompositor.h"

#include <memory>
#include <vector>

class BenchScene {
  public:
    static constexpr int32_t kWidth = 1280;
    static constexpr int32_t kHeight = 720;
    static constexpr int32_t kSprites = 200;
    static constexpr int32_t kSpriteSize = 64;

    BenchScene();

    BenchSurface& Background() { return background_; }
    BenchSurface& Sprite(int32_t i) { return *sprites_[i]; }
    // Where sprite i lies on the target.
    const SpriteRecord& SpriteAt(int32_t i) const { return *records_[i + 1]; }
    // Every record in drawing order, the background first.
    const std::vector<const SpriteRecord*>& Records() const { return list_; }

  private:
    BenchSurface background_;
    std::vector<std::unique_ptr<BenchSurface>> sprites_;
    std::vector<std::unique_ptr<SpriteRecord>> records_;
    std::vector<const SpriteRecord*> list_;
};

// The graphics operations library beside the program (the compositor clears with it); null
// when it is not there.
IGraph3* LoadGraphBesideProgram();

// The software compositor drawing the scene into a 1280 x 720 target.
class SoftwareSceneFrame {
  public:
    SoftwareSceneFrame(BenchScene& scene, IGraph3& graph);
    void Draw();
    BenchSurface& Target() { return target_; }

  private:
    BenchScene& scene_;
    BenchSurface target_;
    SpriteTable table_; // no alpha clippers, no view offset
    SoftwareCompositor compositor_;
};
