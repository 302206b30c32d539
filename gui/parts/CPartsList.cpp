// The parts map, its passes and the motion's sound keys.
#include "CPartsList.h"

#include "SavedCells.h"

#include <algorithm>

namespace {

// Whether the parents above a part come round to a part twice. The setter refuses such a
// parent, but a stored state can name one, and the chain values would walk it without end.
bool ParentChainLoops(const std::map<int32_t, CParts*>& parts, const CParts& part) {
    // Each step finds one parent, and a chain without a loop has at most size - 1 of them above
    // the part. With three parts where 1 names 2, 2 names 3 and 3 names 2, the walk from 1 goes 2,
    // 3, 2 and returns true when steps reaches 3.
    size_t steps = 0;
    for (int32_t number = part.ParentPartsNumber; number > 0; ++steps) {
        // A walk longer than there are parts has passed one of them twice.
        if (steps == parts.size()) return true;
        auto found = parts.find(number);
        // A parent that is not in the map ends the chain, so it counts as no loop.
        if (found == parts.end()) return false;
        number = found->second->ParentPartsNumber;
    }
    return false;
}

} // namespace

CParts* CPartsList::GetParts(int32_t partsNumber) {
    if (partsNumber <= 0) return nullptr;
    auto found = parts_.find(partsNumber);
    if (found != parts_.end()) return found->second;
    // The map keeps the new part until one of the release methods drops it; callers get the plain
    // pointer without a reference of their own.
    CParts* part = new CParts(partsNumber, bindings_, *this);
    // Inserting into a std::map leaves its iterators valid, so a part may call this in the middle
    // of a ForEachPart pass.
    parts_.emplace(partsNumber, part);
    return part;
}

CParts* CPartsList::FindParts(int32_t partsNumber) const {
    auto found = parts_.find(partsNumber);
    return found == parts_.end() ? nullptr : found->second;
}

bool CPartsList::WouldCloseCycle(int32_t partsNumber, int32_t parentNumber) const {
    // Every chain was free of cycles before, so the walk up from the new parent ends.
    for (int32_t number = parentNumber; number > 0;) {
        // Checked before the lookup, so a part named as its own parent is caught at once, even if
        // it does not exist yet. If 1 has parent 2 and 2 has parent 3, asking for 1 as the parent
        // of 3 walks 1, 2, 3 and returns true.
        if (number == partsNumber) return true;
        const CParts* part = FindParts(number);
        if (!part) return false;
        number = part->ParentPartsNumber;
    }
    return false;
}

CCGSprite* CPartsList::GetCGSprite(int32_t partsNumber, int32_t state) {
    CParts* part = GetParts(partsNumber);
    return part ? part->GetCGSprite(state) : nullptr;
}

void CPartsList::ReleaseParts(int32_t partsNumber) {
    auto found = parts_.find(partsNumber);
    if (found == parts_.end()) return;
    CParts* part = found->second;
    // The entry goes before the part is released, so a lookup made during the release cannot
    // return a dying part.
    parts_.erase(found);
    part->Release();
}

void CPartsList::ReleaseAllParts() {
    std::map<int32_t, CParts*> parts;
    // The parts move to a local map first: whatever reaches the list during the releases finds it
    // empty and cannot disturb the loop.
    parts.swap(parts_);
    for (auto& [number, part] : parts)
        part->Release();
}

void CPartsList::ReleaseAllPartsWithoutSystem() {
    // The map is in ascending order, so the first number at or above SystemPartsNumber ends the
    // loop. ReleaseParts removes the first entry each time, which is what moves the loop on.
    while (!parts_.empty() && parts_.begin()->first < SystemPartsNumber)
        ReleaseParts(parts_.begin()->first);
}

void CPartsList::UpdateTime(int32_t passedTime) {
    ForEachPart([&](CParts& part) { part.UpdateTime(passedTime); });
}

void CPartsList::UpdateMotion(int32_t motionTime) {
    // The parts reach the new time before the sounds due at that time are started.
    ForEachPart([&](CParts& part) { part.UpdateMotion(motionTime); });
    soundPlayer_.PlayDue(motionTime);
}

void CPartsList::UpdateDisplay(bool messageWindowShow) {
    ForEachPart([&](CParts& part) { part.UpdateDisplay(messageWindowShow); });
}

void CPartsList::UpdateClick(int32_t x, int32_t y, bool button, ClickNumbers& numbers, bool messageWindowShow) {
    // One ClickNumbers object passes through all parts, so what a part writes there is seen by the
    // parts with higher numbers.
    ForEachPart([&](CParts& part) { part.UpdateClick(x, y, button, numbers, messageWindowShow); });
}

void CPartsList::UpdateStateByParent(bool messageWindowShow) {
    ForEachPart([&](CParts& part) { part.UpdateStateByParent(messageWindowShow); });
}

void CPartsList::UpdateOnCursorShowLink(bool messageWindowShow) {
    ForEachPart([&](CParts& part) { part.UpdateOnCursorShowLink(messageWindowShow); });
}

bool CPartsList::SetThumbnailReductionSize(int32_t size) {
    // An empty list gives true. A failure does not undo the parts already changed in this loop.
    for (auto& [number, part] : parts_)
        if (!part->SetThumbnailReductionSize(size)) return false;
    return true;
}

bool CPartsList::SetThumbnailMode(bool on) {
    for (auto& [number, part] : parts_)
        if (!part->SetThumbnailMode(on)) return false;
    return true;
}

int32_t CPartsList::BeginMotion() {
    int32_t end = 0;
    ForEachPart([&](CParts& part) { end = std::max(end, part.BeginMotion()); });
    // Sorted before Prepare, which copies the keys into entries in the order it finds them.
    motionSoundKeys_.SortByBeginTime();
    soundPlayer_.Prepare(motionSoundKeys_);
    // A sound later than every key lengthens the motion to its time.
    return std::max(end, motionSoundKeys_.LatestEndTime());
}

void CPartsList::EndMotion() {
    // The parts' keys, the prepared slots and the sound keys all go, so the next motion needs its
    // sounds added again.
    ForEachPart([](CParts& part) { part.ClearMotion(); });
    soundPlayer_.Clear();
    motionSoundKeys_.Clear();
}

void CPartsList::AddMotionSound(int32_t soundNumber, int32_t beginTime) {
    // The number fills both Begin and End, and both times are the start time. LatestEndTime
    // therefore counts when a sound starts, not how long it plays. Add sounds before BeginMotion,
    // since a key added later has no entry in the player.
    motionSoundKeys_.Add({soundNumber, soundNumber, beginTime, beginTime});
}

bool CPartsList::BeginClick() {
    ForEachPart([](CParts& part) { part.PrepareClickSounds(); });
    return true;
}

bool CPartsList::EndClick() {
    ForEachPart([](CParts& part) { part.FreeClickSounds(); });
    return true;
}

void CPartsList::Save(CellWriter& cells) {
    cells.WriteIntCell(static_cast<int32_t>(parts_.size()));
    for (auto& [number, part] : parts_) {
        // The number precedes the record because Load needs it to construct the part that reads
        // the rest.
        cells.WriteIntCell(number);
        part->Save(cells);
    }
}

bool CPartsList::Load(CellReader& cells) {
    std::map<int32_t, CParts*> loaded;
    // Returns false so that each failure below can clean up and leave in one statement.
    auto releaseLoaded = [&loaded] {
        for (auto& [number, part] : loaded)
            part->Release();
        return false;
    };
    int32_t count = 0;
    if (!cells.ReadCount(count, 1)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        // Save writes each part once, and only parts that a number can reach.
        if (!cells.ReadIntCell(number) || number <= 0 || loaded.count(number)) return releaseLoaded();
        CParts* part = new CParts(number, bindings_, *this);
        // Entered before its record is read, so a failed read releases this part with the others.
        loaded.emplace(number, part);
        if (!part->Load(cells)) return releaseLoaded();
    }
    // Checked only once all parts are read, because a parent may have a higher number than its
    // child and so come later in the state.
    for (const auto& [number, part] : loaded)
        if (ParentChainLoops(loaded, *part)) return releaseLoaded();
    // Nothing can fail from here on, so the old parts may go. This also empties parts_, and the
    // swap leaves nothing behind in loaded.
    ReleaseAllParts();
    parts_.swap(loaded);
    return true;
}
