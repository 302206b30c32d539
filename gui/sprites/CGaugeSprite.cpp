// The gauges' CG and their placement: the area shows the rate's share of the CG.
#include "CGaugeSprite.h"

#include "Anchor.h"
#include "SavedCells.h"

#include <algorithm>

namespace {

// The shown share of `size` pixels; the whole size when the rate is full.
int32_t ShownLength(int32_t size, float numerator, float denominator) {
    // An equal pair gives the full size without any float rounding.
    if (numerator == denominator) return size;
    // The clamp needs a denominator that is not negative; SetPos calls this only when it is above
    // 0. A negative numerator shows nothing, one above the denominator shows everything. The
    // result is cut down to whole pixels: 33 of 100 on 50 pixels is 16.5, so 16.
    const float rate = std::clamp(numerator, 0.0f, denominator);
    return static_cast<int32_t>(size * rate / denominator);
}

} // namespace

template <GaugeDirection Direction> bool CGaugeSprite<Direction>::SetCG(int32_t cgNumber) {
    if (cgNumber == cgNumber_) return true;
    // On failure the old number stays, so asking for the same CG again makes a new attempt.
    if (!handle_.SetCG(cgNumber)) return false;
    cgNumber_ = cgNumber;
    return true;
}

template <GaugeDirection Direction>
void CGaugeSprite<Direction>::SetPos(int32_t x, int32_t y, int32_t mode, float, float, float, float, float) {
    const int32_t width = handle_.GetWidth(), height = handle_.GetHeight();
    const int32_t left = x + AnchorOffsetX(width, mode), top = y + AnchorOffsetY(height, mode);
    // Without a size or a positive denominator there is no share to compute, and both directions
    // fall back to an empty area.
    const bool measured = width > 0 && height > 0 && Denominator > 0.0f;
    if constexpr (Direction == GaugeDirection::Horizontal) {
        handle_.SetPos(left, top);
        if (measured)
            handle_.SetSurfaceArea(0, 0, ShownLength(width, Numerator, Denominator), height);
        else
            handle_.SetSurfaceArea(0, 0, 0, 0);
    } else {
        // The visible rows are the bottom ones, drawn where they lie in the whole CG.
        if (measured) {
            // With a height of 80 and a rate of 25 of 100, 20 rows are shown: the area starts at
            // row 60 and the sprite moves down by 60, so the bottom edge stays fixed while the
            // gauge fills upward.
            const int32_t shown = ShownLength(height, Numerator, Denominator);
            handle_.SetSurfaceArea(0, height - shown, width, shown);
            handle_.SetPos(left, top + height - shown);
        } else {
            handle_.SetSurfaceArea(0, 0, 0, 0);
            handle_.SetPos(left, top);
        }
    }
}

template <GaugeDirection Direction> void CGaugeSprite<Direction>::SaveState(CellWriter& cells) {
    cells.WriteIntCell(cgNumber_);
    cells.WriteFloatCell(Numerator);
    cells.WriteFloatCell(Denominator);
}

template <GaugeDirection Direction> bool CGaugeSprite<Direction>::LoadState(CellReader& cells) {
    int32_t cgNumber = 0;
    float numerator = 0.0f, denominator = 0.0f;
    // All three cells are read before anything changes, so short data leaves the gauge as it was.
    if (!cells.ReadIntCell(cgNumber) || !cells.ReadFloatCell(numerator) || !cells.ReadFloatCell(denominator))
        return false;
    if (!SetCG(cgNumber)) return false;
    // Reached only once the CG is attached. The rate is merely stored here; the area follows at
    // the next SetPos.
    SetRate(numerator, denominator);
    return true;
}

template class CGaugeSprite<GaugeDirection::Horizontal>;
template class CGaugeSprite<GaugeDirection::Vertical>;
