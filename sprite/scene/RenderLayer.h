// RenderLayer: what the sprite table renders through: the compositor, the view transition
// and the last frame's pixel counters.
#pragma once

#include "IViewTransition.h"
#include "SpriteCompositor.h"

#include <cstdint>

class RenderLayer {
  public:
    RenderLayer() = default;
    RenderLayer(const RenderLayer&) = delete;
    RenderLayer& operator=(const RenderLayer&) = delete;
    ~RenderLayer() { ReleaseViewTransition(); }

    // Binds the view-transition library loaded in the process and sizes it to the screen;
    // false when the library, its export or its object is missing, or it refuses the size.
    bool Init(int32_t width, int32_t height);
    void ReleaseViewTransition();

    SpriteCompositor& Compositor() { return *compositor_; }
    // A compositor that outlives the layer's use of it; null puts back the one that draws nothing.
    void SetCompositor(SpriteCompositor* compositor) { compositor_ = compositor ? compositor : &nullCompositor_; }
    IViewTransition* ViewTransition() { return viewTransition_; }

    int64_t lastOpaquePixels = 0;
    int64_t lastBlendedPixels = 0;

  private:
    NullCompositor nullCompositor_;
    SpriteCompositor* compositor_ = &nullCompositor_;
    IViewTransition* viewTransition_ = nullptr; // one reference
};
