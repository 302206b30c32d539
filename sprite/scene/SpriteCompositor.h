// SpriteCompositor: draws a sorted list of sprites into a target surface.
#pragma once

#include "SpriteRecord.h"

#include <cstdint>
#include <span>

// One list of several drawn together: its sprites, its target and the target's rectangle;
// the compositor fills in the list's pixel counters.
struct SpriteListDraw {
    std::span<const SpriteRecord* const> sprites;
    ISurface* target = nullptr;
    SpriteRect targetRect{};
    int64_t opaquePixels = 0;
    int64_t blendedPixels = 0;
};

// The render layer hands every frame's drawable sprites to one of these. The pixel
// counters tell the frame's statistics how much was drawn opaque and how much blended.
class SpriteCompositor {
  public:
    virtual void RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target,
                                  const SpriteRect& targetRect, int64_t& opaquePixels,
                                  int64_t& blendedPixels) = 0;
    // Several lists, each into a target: every target gets the bytes and every list the
    // counters that RenderSpriteList gives the lists one after another, in order. A
    // compositor may interleave the work; this one draws them one after another.
    virtual void RenderSpriteLists(std::span<SpriteListDraw> lists) {
        for (SpriteListDraw& list : lists)
            RenderSpriteList(list.sprites, list.target, list.targetRect, list.opaquePixels, list.blendedPixels);
    }
};

// Draws nothing: the engine's compositor until the software one is plugged in.
class NullCompositor final : public SpriteCompositor {
  public:
    void RenderSpriteList(std::span<const SpriteRecord* const>, ISurface*, const SpriteRect&, int64_t&,
                          int64_t&) override {}
};
