// SpriteCompositor: draws a sorted list of sprites into a target surface.
#pragma once

#include "SpriteRecord.h"

#include <cstdint>
#include <span>

// The render layer hands every frame's drawable sprites to one of these. The pixel
// counters tell the frame's statistics how much was drawn opaque and how much blended.
class SpriteCompositor {
  public:
    virtual void RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target,
                                  const SpriteRect& targetRect, int64_t& opaquePixels,
                                  int64_t& blendedPixels) = 0;
};

// Draws nothing: the engine's compositor until the software one is plugged in.
class NullCompositor final : public SpriteCompositor {
  public:
    void RenderSpriteList(std::span<const SpriteRecord* const>, ISurface*, const SpriteRect&, int64_t&,
                          int64_t&) override {}
};
