// CGCache: lookup with move to front, filing and eviction from the back.
#include "CGCache.h"

#include "Encoding.h"
#include "LibraryErrorBox.h"

#include <algorithm>

namespace {

// (Pitch + AlphaPitch) x Height, kept in 32 bits as the budget is; a surface that does not
// fit counts as the whole range, so that it evicts everything else rather than nothing.
uint32_t SurfaceBytes(ISurface* surface) {
    const uint64_t bytes = (uint64_t(uint32_t(surface->Pitch())) + uint32_t(surface->AlphaPitch())) *
                           uint32_t(std::max(surface->Height(), 0));
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

} // namespace

ISurface* CGCache::Find(int32_t cg) {
    auto entry = std::find_if(entries_.begin(), entries_.end(), [cg](const Entry& e) { return e.cg == cg; });
    if (entry == entries_.end()) return nullptr;
    if (entry != entries_.begin()) entries_.splice(entries_.begin(), entries_, entry);
    entries_.front().surface->AddRef();
    return entries_.front().surface;
}

void CGCache::Add(int32_t cg, ISurface* surface) {
    if (std::any_of(entries_.begin(), entries_.end(), [cg](const Entry& e) { return e.cg == cg; })) {
        LibraryErrorBox("%s", platform::SystemText("ＣＧキャッシュへのサーフェス登録で、すでにＣＧが登録されていました"));
        return;
    }
    const uint32_t bytes = SurfaceBytes(surface);
    entries_.push_front({cg, surface, bytes});
    surface->AddRef();
    // Summed in 64 bits: a budget near the top of the range must not wrap the count.
    uint64_t used = uint64_t{bytesUsed_} + bytes;
    while (used > budget_ && entries_.size() > 1) {
        used -= entries_.back().bytes;
        entries_.back().surface->Release();
        entries_.pop_back();
    }
    bytesUsed_ = static_cast<uint32_t>(std::min<uint64_t>(used, UINT32_MAX));
}

void CGCache::Clear() {
    for (Entry& entry : entries_)
        entry.surface->Release();
    entries_.clear();
    bytesUsed_ = 0;
}
