// The group settings' section of the saved state.
#include "GroupSetting.h"

#include "SavedCells.h"

// Stores the click groups' flags as a count and three cells per group, and reads them back in the
// same order. Both methods must change together, or saved states no longer match.
void GroupSettings::SaveGroupSettings(CellWriter& cells) const {
    cells.WriteIntCell(static_cast<int32_t>(groups_.size()));
    for (const auto& [number, setting] : groups_) {
        cells.WriteIntCell(number);
        cells.WriteBoolCell(setting.DecideOnCursor);
        cells.WriteBoolCell(setting.DecideClick);
    }
}

bool GroupSettings::LoadGroupSettings(CellReader& cells) {
    // Cleared before anything is read, so a failure leaves only the groups read so far.
    groups_.clear();
    int32_t count = 0;
    if (!cells.ReadCount(count, 3)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        GroupSetting setting;
        if (!cells.ReadIntCell(number) || !cells.ReadBoolCell(setting.DecideOnCursor) ||
            !cells.ReadBoolCell(setting.DecideClick))
            return false;
        // A repeated number overwrites the earlier group.
        groups_[number] = setting;
    }
    return true;
}
