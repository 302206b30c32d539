// SpriteTable: records by number, copy-on-write of their surfaces, the back-scene copy
// and the collection of a frame's drawable sprites.
#include "SpriteTable.h"

#include "SpriteOrder.h"

#include <algorithm>
#include <new>

namespace {

// Drops one reference. The last one also gives back the record's plug-in and surface references
// before deleting it; the factory and graph are borrowed and left alone.
void ReleaseRecord(SpriteRecord* record) {
    if (--record->refCount > 0) return;
    if (record->d3dPlugin) record->d3dPlugin->Release();
    if (record->surface) record->surface->Release();
    delete record;
}

// Everything but the alpha clipper, which a back-scene record never has.
void CopySpriteAttributes(SpriteRecord& to, const SpriteRecord& from) {
    // The surface is shared, not duplicated: both records now hold a reference to it, and that
    // higher count is what makes GetWritableSurface clone it before the next write.
    SetSpriteSurface(to, from.surface);
    to.hasPixel = from.hasPixel;
    to.hasAlpha = from.hasAlpha;
    to.width = from.width;
    to.height = from.height;
    to.number = from.number;
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
    to.rate = from.rate;
    to.mulColor = from.mulColor;
    to.addColor = from.addColor;
    to.show = from.show;
    to.drawMethod = from.drawMethod;
    to.custom = from.custom;
    to.transformMode = from.transformMode;
    std::copy(std::begin(from.vertices), std::end(from.vertices), to.vertices);
    std::copy(std::begin(from.texCoords), std::end(from.texCoords), to.texCoords);
    to.filterType = from.filterType;
    to.surfaceArea = from.surfaceArea;
    // AddRef comes before Release because both records may hold the same plug-in; releasing first
    // could destroy it while it is still needed.
    if (from.d3dPlugin) from.d3dPlugin->AddRef();
    if (to.d3dPlugin) to.d3dPlugin->Release();
    to.d3dPlugin = from.d3dPlugin;
    to.suspended = from.suspended;
}

} // namespace

// The new surface is referenced before the old one is released, so setting a record's own surface
// again cannot destroy it. The caller keeps its own reference and must still release it.
void SetSpriteSurface(SpriteRecord& record, ISurface* surface) {
    if (surface) surface->AddRef();
    if (record.surface) record.surface->Release();
    record.surface = surface;
    record.hasPixel = surface && surface->HasPixel();
    record.hasAlpha = surface && surface->HasAlpha();
    record.width = surface ? surface->Width() : 0;
    record.height = surface ? surface->Height() : 0;
}

// The pointer is borrowed: no reference is added, so it may dangle once the number is deleted or
// replaced.
SpriteRecord* SceneMap::Find(int32_t number) const {
    const auto found = entries_.find(number);
    return found == entries_.end() ? nullptr : found->second;
}

bool SceneMap::Create(int32_t number) {
    // The old record has to go first because emplace in Insert never overwrites an existing key.
    // If the allocation then fails, the number stays empty.
    Delete(number);
    SpriteRecord* record = new (std::nothrow) SpriteRecord(number, surfaceFactory, graph);
    return record && Insert(record);
}

// Expects the number to be absent from the map. On failure the record is released here, so the
// caller must not touch it again.
bool SceneMap::Insert(SpriteRecord* record) {
    try {
        entries_.emplace(record->number, record);
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseRecord(record);
        return false;
    }
}

// Both maps run in ascending number order: one pass matches the copy's records with the
// scene's, dropping the numbers the scene lost on the way.
bool SceneMap::CopyOf(const SceneMap& source) {
    // Everything before `kept` already matches the source. With 1, 3, 5 here and 1, 4, 5 in the
    // source, 1 is overwritten, 3 is dropped when 4 comes up, 4 is inserted before 5, and 5 is
    // overwritten.
    auto kept = entries_.begin();
    const auto dropUpTo = [&](int32_t number, bool toTheEnd) {
        while (kept != entries_.end() && (toTheEnd || kept->first < number)) {
            ReleaseRecord(kept->second);
            kept = entries_.erase(kept);
        }
    };
    for (const auto& [number, from] : source.entries_) {
        dropUpTo(number, false);
        const bool present = kept != entries_.end() && kept->first == number;
        // A record nobody else holds is overwritten in place; one still held elsewhere is
        // left to its holder and replaced.
        if (present && kept->second->refCount == 1) {
            CopySpriteAttributes(*kept->second, *from);
            ++kept;
            continue;
        }
        SpriteRecord* copy = new (std::nothrow) SpriteRecord(number, surfaceFactory, graph);
        // A failure leaves the map usable but mixed: lower numbers are already copied, while this
        // one and the higher ones are still as they were.
        if (!copy) return false;
        CopySpriteAttributes(*copy, *from);
        if (present) {
            // Gives up only the map's reference; the other holder keeps the old record with its
            // old values.
            ReleaseRecord(kept->second);
            kept->second = copy;
            ++kept;
            continue;
        }
        try {
            // After dropUpTo, `kept` is the first entry above `number`, which makes it the exact
            // hint for the insertion. Stepping past the new entry brings `kept` back to that same
            // place.
            kept = std::next(entries_.emplace_hint(kept, number, copy));
        } catch (const std::bad_alloc&) {
            ReleaseRecord(copy);
            return false;
        }
    }
    // Removes the numbers above the source's last one; an empty source empties the whole map here.
    dropUpTo(0, true);
    return true;
}

void SceneMap::Delete(int32_t number) {
    const auto found = entries_.find(number);
    if (found == entries_.end()) return;
    ReleaseRecord(found->second);
    entries_.erase(found);
}

void SceneMap::ListActiveNumbers(std::vector<int32_t>& numbers) const {
    for (const auto& [number, record] : entries_)
        if (!record->suspended) numbers.push_back(number);
}

// Every matching record owned its own reference, so a plug-in used by three records is released
// three times. The caller's own reference is not touched.
void SceneMap::DetachPlugin(IInterface* plugin) {
    if (!plugin) return;
    for (const auto& [number, record] : entries_)
        if (record->d3dPlugin == plugin) {
            record->d3dPlugin = nullptr;
            plugin->Release();
        }
}

void SceneMap::Clear() {
    for (const auto& [number, record] : entries_)
        ReleaseRecord(record);
    entries_.clear();
}

// The table's factory and graph must be set before this call, since the maps get copies of the
// pointers and pass them to each record they create later.
bool SpriteTable::Init(int32_t width, int32_t height) {
    screenWidth = width;
    screenHeight = height;
    viewOffsetX = viewOffsetY = 0;
    for (SceneMap* map : {&scene, &backScene}) {
        map->surfaceFactory = surfaceFactory;
        map->graph = graph;
    }
    return true;
}

SpriteRecord* SpriteTable::FindOrCreateSprite(int32_t number) {
    if (SpriteRecord* record = scene.Find(number)) return record;
    if (!scene.Create(number)) return nullptr;
    return scene.Find(number);
}

void SpriteTable::ListSpriteNumbers(std::vector<int32_t>& numbers) const {
    for (const auto& entry : scene.Entries())
        numbers.push_back(entry.first);
}

// With 7, 8 and 10 in use, asking from 7 gives 9 and asking from 5 gives 5. The increments are
// done in unsigned arithmetic because signed overflow is undefined.
int32_t SpriteTable::FindUnusedNumber(int32_t from) const {
    const auto& entries = scene.Entries();
    auto at = entries.find(from);
    if (at == entries.end()) return from;
    // The first number after the run of consecutive numbers that starts at `from`; a run
    // reaching the largest number wraps as the number does.
    int32_t last = from;
    for (++at; at != entries.end() && at->first == static_cast<int32_t>(static_cast<uint32_t>(last) + 1); ++at)
        last = at->first;
    return static_cast<int32_t>(static_cast<uint32_t>(last) + 1);
}

int32_t SpriteTable::GetMaxZ() const {
    const auto& entries = scene.Entries();
    if (entries.empty()) return 0;
    // Starting from a real record rather than 0 keeps an all-negative scene right: z values of -5
    // and -3 give -3. Hidden and suspended sprites count too.
    int32_t maxZ = entries.begin()->second->z;
    for (const auto& entry : entries)
        maxZ = std::max(maxZ, entry.second->z);
    return maxZ;
}

// Call this before each round of drawing into a sprite, because a later CloneScene shares the
// surface again. The returned pointer is borrowed from the record.
ISurface* SpriteTable::GetWritableSurface(int32_t number) {
    SpriteRecord* record = scene.Find(number);
    if (!record || !record->surface) return nullptr;
    // The count before the probe: only this record refers to the surface when it is 1.
    const int32_t references = record->surface->AddRef() - 1;
    record->surface->Release();
    if (references == 1) return record->surface;
    if (!CloneSurface(*record)) return nullptr;
    return record->surface;
}

// Needs a record with a surface. The copy gets the same planes and size as the old surface, which
// the record keeps alive until the pixels are across.
bool SpriteTable::CloneSurface(SpriteRecord& record) {
    ISurface* old = record.surface;
    const bool hasPixel = old->HasPixel();
    const bool hasAlpha = old->HasAlpha();
    const int32_t width = old->Width();
    const int32_t height = old->Height();
    // With neither plane there is nothing to copy, so the record lets the surface go and the
    // caller gets null.
    if (!hasPixel && !hasAlpha) {
        SetSpriteSurface(record, nullptr);
        return false;
    }
    ISurface* copy = hasPixel && hasAlpha ? surfaceFactory->Create(width, height, 32)
                     : hasPixel           ? surfaceFactory->CreatePixelOnly(width, height, 32)
                                          : surfaceFactory->CreateAlphaOnly(width, height);
    // The record still holds the shared surface at this point, so a failed creation changes
    // nothing.
    if (!copy) return false;
    graph->Copy(copy, 0, 0, old, 0, 0, width, height);
    SetSpriteSurface(record, copy);
    // SetSpriteSurface took a reference for the record; dropping the one from creation leaves the
    // record as the copy's owner.
    copy->Release();
    return true;
}

bool SpriteTable::CloneScene() {
    return backScene.CopyOf(scene);
}

bool SpriteTable::CollectDrawList(const SceneMap& map, std::vector<const SpriteRecord*>& list) {
    // The shown sprites with a blend rate above 0, taken in ascending number order; the
    // sort is stable, so that sprites on one spot draw in that order.
    drawKeys_.clear();
    list.clear();
    try {
        for (const auto& [number, record] : map.Entries())
            if (record->show && record->rate > 0) drawKeys_.push_back({record->z, record->y, record->x, record});
        std::stable_sort(drawKeys_.begin(), drawKeys_.end(), SpriteOrder());
        // Reserving inside the try means the later push_back calls need no allocation and cannot
        // throw. On failure the list is left empty.
        list.reserve(drawKeys_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const DrawKey& key : drawKeys_)
        list.push_back(key.record);
    return true;
}

bool SpriteTable::Render(const SceneMap& map, ISurface* target, RenderLayer& layer) {
    if (!CollectDrawList(map, drawList_)) return false;
    const SpriteRect targetRect{0, 0, target->Width(), target->Height()};
    // The counters start at 0 because a compositor may leave them untouched, as NullCompositor
    // does; the layer then reports 0 instead of an older frame's counts.
    int64_t opaquePixels = 0;
    int64_t blendedPixels = 0;
    layer.Compositor().RenderSpriteList(drawList_, target, targetRect, opaquePixels, blendedPixels);
    layer.lastOpaquePixels = opaquePixels;
    layer.lastBlendedPixels = blendedPixels;
    return true;
}

bool SpriteTable::RenderBothScenes(ISurface* backSceneTarget, ISurface* sceneTarget, RenderLayer& layer) {
    // Both lists are collected before anything is drawn, so a failure leaves both targets
    // untouched. They need separate vectors because the compositor reads both in one call.
    if (!CollectDrawList(backScene, backSceneDrawList_) || !CollectDrawList(scene, drawList_)) return false;
    SpriteListDraw lists[] = {
        {backSceneDrawList_, backSceneTarget, {0, 0, backSceneTarget->Width(), backSceneTarget->Height()}},
        {drawList_, sceneTarget, {0, 0, sceneTarget->Width(), sceneTarget->Height()}},
    };
    layer.Compositor().RenderSpriteLists(lists);
    // Index 1 is the scene; changing the order of `lists` would make the layer report the back
    // scene's counts.
    layer.lastOpaquePixels = lists[1].opaquePixels;
    layer.lastBlendedPixels = lists[1].blendedPixels;
    return true;
}
