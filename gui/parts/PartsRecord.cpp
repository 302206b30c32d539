// A part's record of the saved state: its properties, keys, projection and four slots.
#include "CParts.h"

#include "SavedCells.h"

#include <type_traits>

namespace {

// Saves and loads one part through a single field list, TransferProperties, which runs with a
// CellWriter or a CellReader, so both directions keep the same order. After it come the slot
// count, each slot's type and state, and the alpha clipper number. Load stops at the first cell
// that does not fit and leaves the part partly filled, so its caller has to discard the part, as
// CPartsList::Load does.
constexpr int32_t kSlotCount = 4;

} // namespace

// The part is not const even for saving, because the same Field calls fill it when loading. Their
// order is the stored format: moving, adding or removing one makes existing states unreadable. The
// && chains stop at the first field that fails.
template <class Cells> bool CParts::TransferProperties(Cells& cells, CParts& part) {
    PartsMotionKeys& keys = part.Keys;
    if (!(cells.Field(part.X) && cells.Field(part.Y) && cells.Field(part.Z) && cells.Field(part.Show) &&
          cells.Field(part.Alpha) && cells.Field(part.DrawFilter) && cells.Field(part.OriginPosMode) &&
          cells.Field(part.Clickable) && cells.Field(part.ParentPartsNumber) && cells.Field(part.GroupNumber) &&
          cells.Field(part.OnCursorShowLinkPartsNumber) && cells.Field(part.MessageWindowShowLink)))
        return false;
    if (!(cells.Field(keys.X) && cells.Field(keys.Y) && cells.Field(keys.Alpha) && cells.Field(keys.CG) &&
          cells.Field(keys.HGaugeNumerator) && cells.Field(keys.HGaugeDenominator) &&
          cells.Field(keys.VGaugeNumerator) && cells.Field(keys.VGaugeDenominator) && cells.Field(keys.NumeralNumber) &&
          cells.Field(keys.MagX) && cells.Field(keys.MagY) && cells.Field(keys.RotateX) && cells.Field(keys.RotateY) &&
          cells.Field(keys.RotateZ) && cells.Field(keys.VibrationWidth) && cells.Field(keys.VibrationHeight)))
        return false;
    if (!(cells.Field(part.vibrationOffsetX_) && cells.Field(part.vibrationOffsetY_) &&
          cells.Field(part.OnCursorSoundNumber) && cells.Field(part.ClickSoundNumber) && cells.Field(part.MagX) &&
          cells.Field(part.MagY) && cells.Field(part.RotateX) && cells.Field(part.RotateY) && cells.Field(part.RotateZ)))
        return false;
    // The projection is stored as the five numbers it is computed from.
    PartsProjection& projection = part.projection_;
    // Locals stand between the projection and the cells: on saving they carry its current values
    // out, on loading Field overwrites them.
    int32_t width = projection.Width(), height = projection.Height();
    float nearPlane = projection.Near(), farPlane = projection.Far(), fieldOfView = projection.FieldOfView();
    if (!(cells.Field(width) && cells.Field(height) && cells.Field(nearPlane) && cells.Field(farPlane) &&
          cells.Field(fieldOfView)))
        return false;
    // Needed only on loading, where it recomputes the matrix. It runs before Load reaches the
    // slots, whose new sprites are created with this projection.
    if constexpr (std::is_same_v<Cells, CellReader>) projection.Set(width, height, nearPlane, farPlane, fieldOfView);
    return cells.Field(part.PixelDecide);
}

void CParts::Save(CellWriter& cells) {
    TransferProperties(cells, *this);
    cells.WriteIntCell(kSlotCount);
    for (ISprite* slot : slots_) {
        cells.WriteBoolCell(true);
        // The type goes ahead of the state, since Load must have the right kind of sprite before
        // it can read that state.
        cells.WriteIntCell(static_cast<int32_t>(slot->GetType()));
        slot->SaveState(cells);
    }
    cells.WriteIntCell(AlphaClipperPartsNumber);
}

bool CParts::Load(CellReader& cells) {
    if (!TransferProperties(cells, *this)) return false;
    // Only four present slots are ever written: anything else is no saved part.
    int32_t slotCount = 0;
    if (!cells.ReadIntCell(slotCount) || slotCount != kSlotCount) return false;
    // A reference to the pointer, so that a replacement lands in slots_ itself.
    for (ISprite*& slot : slots_) {
        bool present = false;
        int32_t type = 0;
        if (!cells.ReadBoolCell(present) || !present || !cells.ReadIntCell(type)) return false;
        // A slot that already has the stored type keeps its sprite and only takes the new state.
        if (slot->GetType() != static_cast<SpriteType>(type)) {
            ISprite* sprite = SlotSpriteKinds::Create(static_cast<SpriteType>(type), bindings_, projection_);
            if (!sprite) return false;
            // The old sprite is released only after the new one exists, so an unknown type leaves
            // the slot with a valid sprite for the part's own cleanup.
            slot->Release();
            slot = sprite;
        }
        if (!slot->LoadState(cells)) return false;
    }
    // Stored after the slots and outside the shared list, so Save and Load must each handle it
    // last.
    return cells.ReadIntCell(AlphaClipperPartsNumber);
}
