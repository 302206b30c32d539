// SoftwareCompositor: composes a sorted sprite list into a 32-bit target in software, one
// specialised kernel call per sprite.
#pragma once

#include "BlendTables.h"
#include "Blit2DKey.h"
#include "IGraph3.h"
#include "QuadKey.h"
#include "SpriteCompositor.h"
#include "SpriteTable.h"

#include <memory>
#include <optional>

// Clips the rectangle (dstX, dstY, width, height), whose source corner is (srcX, srcY),
// against `clip`; the cut-off left and top parts move the source corner. The arguments
// are changed in place also when it fails; true when something is left.
bool ClipToRect(int32_t& dstX, int32_t& dstY, const SpriteRect& clip, int32_t& srcX, int32_t& srcY,
                int32_t& width, int32_t& height);

// The quad kernel's key for a transformed sprite; the caller has checked that it has a surface.
QuadKey MakeQuadKey(const SpriteRecord& sprite, bool sourceHasAlpha, bool simd);

class SoftwareCompositor final : public SpriteCompositor {
  public:
    // `table` gives the scene that alpha clippers are looked up in and the view offset;
    // `graph` clears the target. Both are borrowed and outlive the compositor's use.
    SoftwareCompositor(const SpriteTable& table, IGraph3& graph);

    void RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target,
                          const SpriteRect& targetRect, int64_t& opaquePixels, int64_t& blendedPixels) override;

    // One sprite in transform mode through the quad kernel of its key; no view offset, no fill.
    void DrawTransformedSprite(ISurface* target, const SpriteRect& targetRect, const SpriteRecord& sprite) const;

    const BlendTables& Tables() const { return *tables_; }
    bool Simd() const { return simd_; }

  private:
    // A plain sprite clipped and keyed, ready for its member (none for a draw method that
    // draws nothing, whose area still counts).
    struct PlainSpriteDraw {
        ISurface* source = nullptr;
        int32_t dstX = 0, dstY = 0, srcX = 0, srcY = 0, width = 0, height = 0;
        ISurface* mask = nullptr;
        int32_t maskX = 0, maskY = 0;
        SpriteColor addColor{}, mulColor{};
        int32_t rate = 0;
        bool sourceHasAlpha = false;
        Blit2DKey key = 0;
        Blit2DKernel kernel = nullptr;

        // Whether drawing it stores new bytes into every pixel of rect.
        bool ReplacesWholly(const SpriteRect& rect) const;
    };

    // Nothing when the sprite is clipped away or skipped.
    std::optional<PlainSpriteDraw> PlacePlainSprite(const SpriteRect& targetRect,
                                                    const SpriteRecord& sprite) const;
    void DrawPlainSprite(ISurface* target, const PlainSpriteDraw& draw, int32_t& opaquePixels,
                         int32_t& blendedPixels) const;

    const SpriteTable& table_;
    IGraph3& graph_;
    bool simd_;
    std::unique_ptr<BlendTables> tables_; // about 128 KiB
};
