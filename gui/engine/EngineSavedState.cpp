// The engine's saved state: the header, the motion clock, the groups and the parts, in and
// out of the game's int array.
#include "LorrowEngine.h"

#include "SavedCells.h"

#include <climits>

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
    if (cells.Cells().size() > INT32_MAX) return false;
    const int32_t count = static_cast<int32_t>(cells.Cells().size());
    if (!saveData->Alloc(&count, 1)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!saveData->SetValue(i, &cells.Cells()[static_cast<size_t>(i)])) return false;
    return true;
}

bool LorrowEngine::Load(IVMArray2* saveData) {
    if (!saveData) return false;
    const int32_t count = saveData->GetNumof();
    if (count <= 0) return false;
    std::vector<int32_t> cells;
    cells.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto* cell = static_cast<const int32_t*>(saveData->GetValue(i));
        if (!cell) return false;
        cells.push_back(*cell);
    }
    CellReader reader(cells.data(), count);
    return LoadEngine(reader);
}
