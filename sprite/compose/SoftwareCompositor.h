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
#include <vector>

// Clips the rectangle (dstX, dstY, width, height), whose source corner is (srcX, srcY),
// against `clip`; the cut-off left and top parts move the source corner. The arguments
// are changed in place also when it fails; true when something is left.
bool ClipToRect(int32_t& dstX, int32_t& dstY, const SpriteRect& clip, int32_t& srcX, int32_t& srcY,
                int32_t& width, int32_t& height);

// The quad kernel's key for a transformed sprite; the caller has checked that it has a surface.
QuadKey MakeQuadKey(const SpriteRecord& sprite, bool sourceHasAlpha, bool simd);

class SoftwareCompositor final : public SpriteCompositor {
  public:
    // Lists drawn together go band by band, each band this many bytes of the widest target:
    // a transition's two bands and the rows their sources give them still fit a core's
    // 512 KiB cache, and a sprite is cut into fewer calls than with smaller bands.
    static constexpr int32_t kBandBytes = 128 * 1024;

    // `table` gives the scene that alpha clippers are looked up in and the view offset;
    // `graph` clears the target. Both are borrowed and outlive the compositor's use.
    SoftwareCompositor(const SpriteTable& table, IGraph3& graph, int32_t bandBytes = kBandBytes);

    void RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target,
                          const SpriteRect& targetRect, int64_t& opaquePixels, int64_t& blendedPixels) override;
    // Several lists (a transition's two pictures) in bands of rows: every target's band is
    // drawn before the next band, so that it stays in the cache while its sprites blend in
    // and a source the lists share is read from memory once for all. A plain sprite's pixel
    // depends only on its own row and column, so its rows cut at a band's edges are the rows
    // drawn whole; a transformed one steps its arithmetic from the top of its clipped box,
    // so it and what follows it in its list are drawn whole after the bands. Where a sprite
    // reads one of the targets, two lists share a target, or the placement finds no memory,
    // the lists go one after another.
    void RenderSpriteLists(std::span<SpriteListDraw> lists) override;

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
    // The rows firstRow to endRow (excluded) of a placed sprite, those it has of them.
    void DrawPlainRows(ISurface* target, const PlainSpriteDraw& draw, int64_t firstRow, int64_t endRow) const;

    // A list's sprites placed ahead of the bands: a transformed sprite by its record, a plain
    // one by its draw. The leading plain ones are drawn band by band, the rest whole after.
    struct PlacedSprite {
        const SpriteRecord* transformed = nullptr;
        PlainSpriteDraw plain;
    };
    struct PlacedList {
        std::vector<PlacedSprite> sprites;
        size_t bandedCount = 0;
        bool firstReplacesClear = false;
        // The banded sprites filed under each band their rows cross, in drawing order: band
        // b's are sprites[bandSprites[k]] for k from bandStarts[b] up to bandStarts[b + 1],
        // so that a band visits only the sprites it holds. The starts count in size_t: a
        // filing too large for memory fails its allocation rather than wrapping. A list holds
        // at most one sprite of each 32-bit sprite number, so 32 bits number its sprites.
        std::vector<size_t> bandStarts;
        std::vector<uint32_t> bandSprites;
    };
    // The rows of all the lists' rectangles, cut into bands of `rows` rows from `top`.
    struct Bands {
        int64_t top = 0, bottom = 0, rows = 1;
        int64_t Count() const { return bottom > top ? (bottom - top + rows - 1) / rows : 0; }
    };
    // Places every list, files its banded sprites under their bands and counts its fill;
    // false when a sprite reads one of the targets, two lists share a target or memory runs out.
    bool PlaceLists(std::span<SpriteListDraw> lists, const Bands& bands);
    static void FileUnderBands(PlacedList& placed, const Bands& bands);

    const SpriteTable& table_;
    IGraph3& graph_;
    bool simd_;
    int32_t bandBytes_;
    std::unique_ptr<BlendTables> tables_; // about 128 KiB
    std::vector<PlacedList> placedLists_; // kept between frames to spare the allocations
};
