// SoftwareCompositor: clearing, clipping, the alpha clipper, the kernel keys, the fill counts
// and the bands of lists drawn together.
#include "SoftwareCompositor.h"

#include "Blit2DKey.h"
#include "QuadKernels.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <new>
#include <optional>

namespace {

// Truncation toward zero as the processor's conversion does it: a NaN or a value outside
// int32 gives the one "indefinite" value, so that such corners still compare consistently.
int32_t TruncateToInt32(float value) {
    constexpr float kLimit = 2147483648.0f;
    if (!(value > -kLimit && value < kLimit)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool AxisAligned(const SpriteVertex (&v)[4]) {
    return TruncateToInt32(v[0].x) == TruncateToInt32(v[2].x) && TruncateToInt32(v[1].x) == TruncateToInt32(v[3].x) &&
           TruncateToInt32(v[0].y) == TruncateToInt32(v[1].y) && TruncateToInt32(v[2].y) == TruncateToInt32(v[3].y);
}

// A depth difference of 0.0001 or more, both taken in single precision; NaN counts as none.
bool HasDepth(const SpriteVertex (&v)[4]) {
    const double threshold = 0.0001f;
    for (int corner = 1; corner < 4; ++corner) {
        const float difference = v[0].z - v[corner].z;
        if (static_cast<double>(std::fabs(difference)) >= threshold) return true;
    }
    return false;
}

} // namespace

bool ClipToRect(int32_t& dstX, int32_t& dstY, const SpriteRect& clip, int32_t& srcX, int32_t& srcY,
                int32_t& width, int32_t& height) {
    // 64-bit sums: sprite positions and sizes come from the game unchecked.
    auto clipAxis = [](int32_t& dst, int32_t& src, int32_t& size, int32_t clipStart, int32_t clipSize) {
        if (int64_t{dst} + size <= clipStart) return false;
        if (dst < clipStart) {
            src = static_cast<int32_t>(int64_t{src} + clipStart - dst);
            size = static_cast<int32_t>(int64_t{size} - (int64_t{clipStart} - dst));
            dst = clipStart;
        }
        const int64_t clipEnd = int64_t{clipStart} + clipSize;
        if (dst >= clipEnd) return false;
        if (int64_t{dst} + size > clipEnd) size = static_cast<int32_t>(clipEnd - dst);
        return true;
    };
    if (!clipAxis(dstX, srcX, width, clip.x, clip.width)) return false;
    if (!clipAxis(dstY, srcY, height, clip.y, clip.height)) return false;
    return width > 0 && height > 0;
}

QuadKey MakeQuadKey(const SpriteRecord& sprite, bool sourceHasAlpha, bool simd) {
    QuadKey key = 0;
    if (HasColorTransform(sprite.addColor, sprite.mulColor)) key |= QuadKeyBit::ColorTransform;
    if (sprite.filterType == 1) key |= QuadKeyBit::Bilinear;
    if (simd) key |= QuadKeyBit::UseSse;
    if (!AxisAligned(sprite.vertices)) key |= QuadKeyBit::GeneralQuad;
    if (HasDepth(sprite.vertices)) key |= QuadKeyBit::Perspective;
    if (sprite.rate != 255) key |= QuadKeyBit::BlendRate;
    if (sourceHasAlpha) key |= QuadKeyBit::SourceAlpha;
    return key;
}

SoftwareCompositor::SoftwareCompositor(const SpriteTable& table, IGraph3& graph, int32_t bandBytes)
    : table_(table), graph_(graph), simd_(QuadSseAvailable()), bandBytes_(bandBytes),
      tables_(std::make_unique<BlendTables>()) {
    BuildBlendTables(*tables_);
}

void SoftwareCompositor::RenderSpriteList(std::span<const SpriteRecord* const> sprites, ISurface* target,
                                          const SpriteRect& targetRect, int64_t& opaquePixels,
                                          int64_t& blendedPixels) {
    int32_t opaque = 0;
    int32_t blended = 0;
    // A first sprite that replaces every byte of the whole rectangle (a full-screen opaque
    // background) would overwrite the black at once: then the clear is left out. Not when
    // it is drawn from the target itself, which must see the black.
    std::optional<PlainSpriteDraw> first;
    if (!sprites.empty() && sprites.front()->transformMode != 1 && sprites.front()->surface)
        first = PlacePlainSprite(targetRect, *sprites.front());
    const bool covered = first && first->source != target && first->ReplacesWholly(targetRect);
    if (!covered)
        graph_.FillColor(target, targetRect.x, targetRect.y, targetRect.width, targetRect.height, 0, 0, 0);
    CountClearFill(opaque, targetRect.width, targetRect.height);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecord& sprite = *sprites[i];
        if (sprite.transformMode == 1) {
            DrawTransformedSprite(target, targetRect, sprite);
        } else if (sprite.surface) {
            const std::optional<PlainSpriteDraw> draw = i == 0 ? first : PlacePlainSprite(targetRect, sprite);
            if (draw) DrawPlainSprite(target, *draw, opaque, blended);
        }
    }
    opaquePixels = opaque;
    blendedPixels = blended;
}

void SoftwareCompositor::RenderSpriteLists(std::span<SpriteListDraw> lists) {
    if (lists.size() < 2) return SpriteCompositor::RenderSpriteLists(lists);
    Bands bands{INT64_MAX, INT64_MIN, 1};
    int64_t widest = 1;
    for (const SpriteListDraw& list : lists) {
        bands.top = std::min<int64_t>(bands.top, list.targetRect.y);
        bands.bottom = std::max(bands.bottom, int64_t{list.targetRect.y} + list.targetRect.height);
        widest = std::max<int64_t>(widest, list.targetRect.width);
    }
    bands.rows = std::max<int64_t>(1, bandBytes_ / (4 * widest));
    if (!PlaceLists(lists, bands)) return SpriteCompositor::RenderSpriteLists(lists);
    for (int64_t band = 0; band < bands.Count(); ++band) {
        const int64_t bandTop = bands.top + band * bands.rows;
        const int64_t bandEnd = std::min(bands.bottom, bandTop + bands.rows);
        // The band's rows of a list's rectangle; none when they do not meet.
        auto rowsOf = [&](const SpriteRect& rect) {
            return std::pair{std::max<int64_t>(bandTop, rect.y), std::min(bandEnd, int64_t{rect.y} + rect.height)};
        };
        for (size_t l = 0; l < lists.size(); ++l) {
            const SpriteRect& rect = lists[l].targetRect;
            const auto [first, end] = rowsOf(rect);
            if (first < end && !placedLists_[l].firstReplacesClear)
                graph_.FillColor(lists[l].target, rect.x, static_cast<int32_t>(first), rect.width,
                                 static_cast<int32_t>(end - first), 0, 0, 0);
        }
        // The lists take turns sprite by sprite, each in its own order: a source that two
        // lists draw at one place in their orders, as a transition's pictures mostly do, is
        // read a second time while it is still in the nearest cache.
        for (size_t step = 0, drawn = 1; drawn > 0; ++step) {
            drawn = 0;
            for (size_t l = 0; l < lists.size(); ++l) {
                const PlacedList& placed = placedLists_[l];
                const size_t k = placed.bandStarts[band] + step;
                const auto [first, end] = rowsOf(lists[l].targetRect);
                if (k >= placed.bandStarts[band + 1] || first >= end) continue;
                DrawPlainRows(lists[l].target, placed.sprites[placed.bandSprites[k]].plain, first, end);
                ++drawn;
            }
        }
    }
    for (size_t l = 0; l < lists.size(); ++l) {
        const PlacedList& placed = placedLists_[l];
        const SpriteRect& rect = lists[l].targetRect;
        for (size_t i = placed.bandedCount; i < placed.sprites.size(); ++i) {
            const PlacedSprite& sprite = placed.sprites[i];
            if (sprite.transformed)
                DrawTransformedSprite(lists[l].target, rect, *sprite.transformed);
            else
                DrawPlainRows(lists[l].target, sprite.plain, rect.y, int64_t{rect.y} + rect.height);
        }
    }
}

bool SoftwareCompositor::PlaceLists(std::span<SpriteListDraw> lists, const Bands& bands) {
    auto isTarget = [&](const ISurface* surface) {
        return surface && std::any_of(lists.begin(), lists.end(),
                                      [&](const SpriteListDraw& list) { return list.target == surface; });
    };
    // Lists that share a target must keep their order over all of it, which the bands do not.
    for (size_t l = 0; l < lists.size(); ++l)
        for (size_t other = l + 1; other < lists.size(); ++other)
            if (lists[l].target == lists[other].target) return false;
    try {
        placedLists_.resize(lists.size());
        for (size_t l = 0; l < lists.size(); ++l) {
            SpriteListDraw& list = lists[l];
            PlacedList& placed = placedLists_[l];
            placed.sprites.clear();
            placed.firstReplacesClear = false;
            bool banding = true;
            int32_t opaque = 0;
            int32_t blended = 0;
            CountClearFill(opaque, list.targetRect.width, list.targetRect.height);
            for (size_t i = 0; i < list.sprites.size(); ++i) {
                const SpriteRecord& sprite = *list.sprites[i];
                if (sprite.transformMode == 1) {
                    if (!sprite.surface) continue; // draws nothing
                    if (isTarget(sprite.surface)) return false;
                    if (banding) placed.bandedCount = placed.sprites.size();
                    banding = false;
                    placed.sprites.push_back({&sprite, {}});
                } else if (sprite.surface) {
                    const std::optional<PlainSpriteDraw> draw = PlacePlainSprite(list.targetRect, sprite);
                    if (!draw) continue;
                    if (isTarget(draw->source) || isTarget(draw->mask)) return false;
                    if (i == 0) placed.firstReplacesClear = draw->ReplacesWholly(list.targetRect);
                    CountSpriteFill(opaque, blended, draw->width, draw->height, draw->sourceHasAlpha, draw->rate);
                    placed.sprites.push_back({nullptr, *draw});
                }
            }
            if (banding) placed.bandedCount = placed.sprites.size();
            FileUnderBands(placed, bands);
            list.opaquePixels = opaque;
            list.blendedPixels = blended;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void SoftwareCompositor::FileUnderBands(PlacedList& placed, const Bands& bands) {
    const int64_t count = bands.Count();
    // A placed sprite lies within its list's rectangle, so within the bands; the clamps
    // keep the slots written in range all the same.
    auto forEachBand = [&](const PlainSpriteDraw& draw, auto visit) {
        if (!draw.kernel) return; // draws nothing
        const int64_t firstBand = std::max<int64_t>(0, (int64_t{draw.dstY} - bands.top) / bands.rows);
        const int64_t lastBand =
            std::min(count - 1, (int64_t{draw.dstY} + draw.height - 1 - bands.top) / bands.rows);
        for (int64_t band = firstBand; band <= lastBand; ++band)
            visit(band);
    };
    // A counting sort, stable so that each band keeps the drawing order: every band's sprites
    // are counted into the slot after its own, the counts summed into where each band starts,
    // and the sprites filed with each band's slot as its cursor. That leaves every slot on the
    // next band's start, so each moves up into the next slot and the first starts at zero.
    std::vector<size_t>& starts = placed.bandStarts;
    starts.assign(static_cast<size_t>(count) + 1, 0);
    for (size_t i = 0; i < placed.bandedCount; ++i)
        forEachBand(placed.sprites[i].plain, [&](int64_t band) { ++starts[band + 1]; });
    for (int64_t band = 0; band < count; ++band)
        starts[band + 1] += starts[band];
    placed.bandSprites.resize(starts[count]);
    for (size_t i = 0; i < placed.bandedCount; ++i)
        forEachBand(placed.sprites[i].plain,
                    [&](int64_t band) { placed.bandSprites[starts[band]++] = static_cast<uint32_t>(i); });
    for (int64_t band = count; band > 0; --band)
        starts[band] = starts[band - 1];
    starts[0] = 0;
}

bool SoftwareCompositor::PlainSpriteDraw::ReplacesWholly(const SpriteRect& rect) const {
    return Blit2DKeyReplacesTarget(key) && dstX == rect.x && dstY == rect.y && width == rect.width &&
           height == rect.height;
}

std::optional<SoftwareCompositor::PlainSpriteDraw>
SoftwareCompositor::PlacePlainSprite(const SpriteRect& targetRect, const SpriteRecord& sprite) const {
    PlainSpriteDraw draw;
    ISurface* surface = sprite.surface;
    draw.source = surface;
    draw.dstX =
        static_cast<int32_t>(static_cast<uint32_t>(sprite.x) + static_cast<uint32_t>(table_.viewOffsetX));
    draw.dstY =
        static_cast<int32_t>(static_cast<uint32_t>(sprite.y) + static_cast<uint32_t>(table_.viewOffsetY));
    const int32_t surfaceWidth = surface->Width();
    const int32_t surfaceHeight = surface->Height();

    // The source rectangle: the surface area cut to the surface, or the whole surface.
    const SpriteRect& area = sprite.surfaceArea;
    int32_t& srcX = draw.srcX;
    int32_t& srcY = draw.srcY;
    int32_t& width = draw.width;
    int32_t& height = draw.height;
    srcX = 0, srcY = 0, width = surfaceWidth, height = surfaceHeight;
    if (area.width > 0 || area.height > 0) {
        auto cutAxis = [](int32_t start, int32_t size, int32_t limit, int32_t& src, int32_t& length) {
            src = start < 0 ? 0 : start;
            length = size;
            if (int64_t{src} + length > limit) length = limit - src;
        };
        cutAxis(area.x, area.width, surfaceWidth, srcX, width);
        cutAxis(area.y, area.height, surfaceHeight, srcY, height);
        const bool outside = area.width > 0 && area.height > 0 &&
                             (int64_t{area.x} >= int64_t{srcX} + width || int64_t{area.x} + area.width <= srcX ||
                              int64_t{area.y} >= int64_t{srcY} + height || int64_t{area.y} + area.height <= srcY);
        if (outside) return std::nullopt;
    }

    // The alpha clipper is always a sprite of the scene, also while the back scene renders.
    const SpriteRecord* clipper = table_.scene.Find(sprite.alphaClipper);
    if (clipper) {
        draw.mask = clipper->surface;
        if (!draw.mask) return std::nullopt;
        int32_t maskLeft = clipper->x, maskTop = clipper->y;
        int32_t maskWidth = draw.mask->Width(), maskHeight = draw.mask->Height();
        if (!ClipToRect(maskLeft, maskTop, targetRect, draw.maskX, draw.maskY, maskWidth, maskHeight))
            return std::nullopt;
        const SpriteRect maskRect{maskLeft, maskTop, maskWidth, maskHeight};
        if (!ClipToRect(draw.dstX, draw.dstY, maskRect, srcX, srcY, width, height)) return std::nullopt;
        draw.maskX += draw.dstX - maskLeft;
        draw.maskY += draw.dstY - maskTop;
    } else if (!ClipToRect(draw.dstX, draw.dstY, targetRect, srcX, srcY, width, height)) {
        return std::nullopt;
    }

    draw.mulColor = sprite.mulColor;
    draw.addColor = sprite.addColor;
    draw.rate = sprite.rate;
    draw.sourceHasAlpha = surface->HasAlpha();
    draw.key = MakeBlit2DKey(sprite.drawMethod, draw.addColor, draw.mulColor, clipper != nullptr, sprite.rate,
                             draw.sourceHasAlpha, simd_, width);
    draw.kernel = Blit2DKernelOf(draw.key);
    return draw;
}

void SoftwareCompositor::DrawPlainSprite(ISurface* target, const PlainSpriteDraw& draw, int32_t& opaquePixels,
                                         int32_t& blendedPixels) const {
    DrawPlainRows(target, draw, draw.dstY, int64_t{draw.dstY} + draw.height);
    CountSpriteFill(opaquePixels, blendedPixels, draw.width, draw.height, draw.sourceHasAlpha, draw.rate);
}

void SoftwareCompositor::DrawPlainRows(ISurface* target, const PlainSpriteDraw& draw, int64_t firstRow,
                                       int64_t endRow) const {
    const int64_t first = std::max<int64_t>(firstRow, draw.dstY);
    const int64_t end = std::min(endRow, int64_t{draw.dstY} + draw.height);
    if (!draw.kernel || first >= end) return;
    // The source and the mask move down with the rows skipped.
    const int32_t skipped = static_cast<int32_t>(first - draw.dstY);
    draw.kernel(target, draw.dstX, static_cast<int32_t>(first), draw.source, draw.srcX, draw.srcY + skipped,
                draw.width, static_cast<int32_t>(end - first), draw.mask, draw.maskX, draw.maskY + skipped,
                draw.rate, &draw.addColor, &draw.mulColor, tables_.get());
}

void SoftwareCompositor::DrawTransformedSprite(ISurface* target, const SpriteRect& targetRect,
                                               const SpriteRecord& sprite) const {
    ISurface* surface = sprite.surface;
    if (!surface) return;
    const SpriteVertex v[4] = {sprite.vertices[0], sprite.vertices[1], sprite.vertices[2], sprite.vertices[3]};
    const SpriteColor mulColor = sprite.mulColor;
    const SpriteColor addColor = sprite.addColor;
    const QuadKernel kernel = RasterizeSpriteQuad(MakeQuadKey(sprite, surface->HasAlpha(), simd_));
    if (!kernel) return; // a member not built draws nothing
    const ClipRect clip{targetRect.x, targetRect.y, targetRect.width, targetRect.height};
    kernel(*target, clip, v[0], sprite.texCoords[0], v[1], sprite.texCoords[1], v[2], sprite.texCoords[2], v[3],
           sprite.rate, *surface, addColor, mulColor, *tables_);
}
