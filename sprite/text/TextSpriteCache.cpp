// TextSpriteCache: lookups, insertion and the trim by last use.
#include "TextSpriteCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Weights as the key holds them: NaN as 0, and -0 as 0 (the two compare equal).
float KeyWeight(float weight) { return std::isnan(weight) || weight == 0.0f ? 0.0f : weight; }

// Packs red into the lowest byte and alpha into the highest: r 1, g 2, b 3, a 4 give 0x04030201.
uint32_t ColorWord(const TextColor& color) {
    return uint32_t{color.r} | uint32_t{color.g} << 8 | uint32_t{color.b} << 16 | uint32_t{color.a} << 24;
}

// The weights are normalised because NaN never equals itself: a key holding one would never be
// found again, and each request would render and store another copy.
TextCacheKey MakeKey(const TextSpriteSettings& settings, std::string_view text) {
    TextCacheKey key{settings, std::string(text)};
    key.settings.BoldWeight = KeyWeight(settings.BoldWeight);
    key.settings.EdgeWeight = KeyWeight(settings.EdgeWeight);
    return key;
}

} // namespace

bool TextCacheKey::operator==(const TextCacheKey& other) const {
    const TextSpriteSettings& a = settings;
    const TextSpriteSettings& b = other.settings;
    return a.Type == b.Type && a.Size == b.Size && a.Color == b.Color && a.BoldWeight == b.BoldWeight &&
           a.EdgeWeight == b.EdgeWeight && a.EdgeColor == b.EdgeColor && text == other.text;
}

// Weights are hashed by their bits but compared as floats. Keys must therefore come from MakeKey,
// which turns -0 into 0; otherwise two equal keys could hash differently.
size_t TextCacheKeyHash::operator()(const TextCacheKey& key) const {
    const TextSpriteSettings& s = key.settings;
    uint32_t bold, edge;
    std::memcpy(&bold, &s.BoldWeight, 4);
    std::memcpy(&edge, &s.EdgeWeight, 4);
    size_t hash = std::hash<std::string>{}(key.text);
    for (uint64_t part : {uint64_t(uint32_t(s.Type)) << 32 | uint32_t(s.Size),
                          uint64_t(ColorWord(s.Color)) << 32 | ColorWord(s.EdgeColor), uint64_t(bold) << 32 | edge})
        hash = (hash ^ std::hash<uint64_t>{}(part)) * 0x100000001B3ull;
    return hash;
}

TextSpriteCache::~TextSpriteCache() {
    for (auto& [key, entry] : entries_)
        entry.surface->Release();
}

uint64_t TextSpriteCache::BytesOf(ISurface* surface) {
    return uint64_t(uint32_t(surface->Width())) * uint32_t(surface->Height()) * 4;
}

// Trimming comes before the lookup, so the surface about to be returned is not dropped by its own
// call; the total may pass the trigger until the next one.
ISurface* TextSpriteCache::GetTextSurface(const TextSpriteSettings& settings, std::string_view text) {
    Trim();
    TextCacheKey key = MakeKey(settings, text);
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUse = useCounter_++;
        found->second.surface->AddRef();
        return found->second.surface;
    }
    ISurface* surface = renderer_.Render(settings, text);
    // A failed render is not stored, so the same request tries again next time.
    if (!surface) return nullptr;
    surface->AddRef(); // the cache's own
    // Hits and insertions both take a fresh counter value, so no two entries tie when Trim sorts
    // them.
    entries_.emplace(std::move(key), Entry{surface, useCounter_++});
    bytesUsed_ += BytesOf(surface);
    return surface;
}

void TextSpriteCache::Trim() {
    if (bytesUsed_ < kTrimTrigger) return;
    std::vector<decltype(entries_)::iterator> byLastUse;
    byLastUse.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        byLastUse.push_back(it);
    std::sort(byLastUse.begin(), byLastUse.end(),
              [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
    // Drops the longest unused entries first and stops once the total is below kTrimTarget.
    for (auto it : byLastUse) {
        if (bytesUsed_ < kTrimTarget) break;
        // The size is read before Release, which may destroy the surface if no caller still holds
        // it.
        bytesUsed_ -= BytesOf(it->second.surface);
        it->second.surface->Release();
        entries_.erase(it);
    }
}
