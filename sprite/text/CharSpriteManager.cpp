// Handing out and freeing character sprite handles, and the saved form of them all.
#include "CharSpriteManager.h"

#include "IntArrayCells.h"

namespace {
// 'C', 'S', 'M' and two zero cells.
constexpr int32_t kHeader[] = {67, 83, 77, 0, 0};
constexpr size_t kHeaderCells = std::size(kHeader);
} // namespace

int32_t CharSpriteManager::CreateHandle() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i]) {
            slots_[i] = std::make_unique<CharSprite>();
            return static_cast<int32_t>(i);
        }
    slots_.push_back(std::make_unique<CharSprite>());
    return static_cast<int32_t>(slots_.size() - 1);
}

CharSprite* CharSpriteManager::Find(int32_t handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(handle)].get();
}

bool CharSpriteManager::ReleaseHandle(CharSpriteEngine& engine, int32_t handle) {
    CharSprite* sprite = Find(handle);
    if (!sprite) return false;
    sprite->Reset(engine);
    slots_[static_cast<size_t>(handle)].reset();
    return true;
}

void CharSpriteManager::Clear(CharSpriteEngine& engine) {
    for (auto& slot : slots_)
        if (slot) slot->Reset(engine);
    slots_.clear();
}

void CharSpriteManager::Rebuild(CharSpriteEngine& engine) {
    for (auto& slot : slots_)
        if (slot) slot->RebuildSprite(engine);
}

bool CharSpriteManager::Save(IVMArray2* array) const {
    if (!array) return false;
    std::vector<int32_t> cells(std::begin(kHeader), std::end(kHeader));
    cells.push_back(static_cast<int32_t>(slots_.size()));
    for (const auto& slot : slots_) {
        cells.push_back(slot ? 1 : 0);
        if (slot) slot->AppendRecord(cells);
    }
    return StoreIntCells(*array, cells);
}

bool CharSpriteManager::Load(CharSpriteEngine& engine, IVMArray2* array) {
    std::vector<int32_t> cells;
    if (!ReadIntCells(array, cells)) return false;
    // The slot count must be there too: a header alone is not a save.
    if (cells.size() <= kHeaderCells || !std::equal(std::begin(kHeader), std::end(kHeader), cells.begin()))
        return false;
    const int32_t slotCount = cells[kHeaderCells];
    Clear(engine);
    if (slotCount < 1) return true;
    size_t at = kHeaderCells + 1;
    // Every slot takes at least its flag cell, so the cells bound the loop, not the count.
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        if (at >= cells.size()) return false;
        if (cells[at++] == 0) {
            slots_.emplace_back();
            continue;
        }
        auto sprite = std::make_unique<CharSprite>();
        if (!sprite->ReadRecord(cells, at)) return false;
        slots_.push_back(std::move(sprite));
    }
    return true;
}
