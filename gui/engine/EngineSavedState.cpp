// The engine's saved state: the header, the motion clock, the groups and the parts, in and
// out of the game's int array.
#include "LorrowEngine.h"

#include "IntArrayCells.h"
#include "SavedCells.h"

namespace {

constexpr const char* kMagic = "QES";
constexpr int32_t kVersion = 0;

void WriteSaveHeader(CellWriter& cells) {
    cells.WriteStringCells(kMagic);
    cells.WriteIntCell(kVersion);
}

bool ReadSaveHeader(CellReader& cells) {
    std::string magic;
    int32_t version = -1;
    return cells.ReadStringCells(magic) && magic == kMagic && cells.ReadIntCell(version) && version == kVersion;
}

} // namespace

void LorrowEngine::SaveEngine(CellWriter& cells) {
    WriteSaveHeader(cells);
    cells.WriteIntCell(motionTime_);
    cells.WriteIntCell(motionEndTime_);
    bindings_.groups.SaveGroupSettings(cells);
    CPartsList* parts = Parts();
    cells.WriteBoolCell(parts != nullptr);
    if (parts) parts->Save(cells);
}

bool LorrowEngine::LoadEngine(CellReader& cells) {
    int32_t motionTime = 0, motionEndTime = 0;
    GroupSettings groups;
    bool hasParts = false;
    if (!ReadSaveHeader(cells) || !cells.ReadIntCell(motionTime) || !cells.ReadIntCell(motionEndTime) ||
        !groups.LoadGroupSettings(cells) || !cells.ReadBoolCell(hasParts))
        return false;
    // Parts can be loaded only into a parts list; the list keeps its parts unless all
    // stored parts were read.
    if (hasParts && (!Parts() || !Parts()->Load(cells))) return false;
    motionTime_ = motionTime;
    motionEndTime_ = motionEndTime;
    bindings_.groups = std::move(groups);
    return true;
}

bool LorrowEngine::Save(IVMArray2* saveData) {
    if (!saveData) return false;
    CellWriter cells;
    SaveEngine(cells);
    return StoreIntCells(*saveData, cells.Cells());
}

bool LorrowEngine::Load(IVMArray2* saveData) {
    std::vector<int32_t> cells;
    if (!ReadIntCells(saveData, cells)) return false;
    CellReader reader(cells.data(), static_cast<int32_t>(cells.size()));
    return LoadEngine(reader);
}
