// TextSpriteCache: finished text surfaces kept by settings and text, the least recently used evicted.
#pragma once

#include "TextRenderer.h"
#include "TextSpriteSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Two drawings are the same when every setting and every text byte are. A NaN weight is
// drawn as 0 and is kept under 0 here, so that it finds its entry again.
struct TextCacheKey {
    TextSpriteSettings settings;
    std::string text;
    bool operator==(const TextCacheKey& other) const;
};

struct TextCacheKeyHash {
    size_t operator()(const TextCacheKey& key) const;
};

class TextSpriteCache {
  public:
    // Once the surfaces pass the trigger, the next request evicts the least recently used
    // until they are below the target.
    static constexpr uint64_t kTrimTrigger = 16u << 20;
    static constexpr uint64_t kTrimTarget = 8u << 20;

    TextSpriteCache() = default;
    TextSpriteCache(const TextSpriteCache&) = delete;
    TextSpriteCache& operator=(const TextSpriteCache&) = delete;
    // Releases every cached surface; the renderer goes after.
    ~TextSpriteCache();

    // The surface of the text drawn with the settings, with a reference for the caller:
    // from the cache, or rendered and kept. Null when it cannot be drawn (nothing is kept).
    ISurface* GetTextSurface(const TextSpriteSettings& settings, std::string_view text);

    TextRenderer& Renderer() { return renderer_; }
    uint64_t BytesUsed() const { return bytesUsed_; }
    size_t EntryCount() const { return entries_.size(); }

  private:
    struct Entry {
        ISurface* surface = nullptr; // one reference held
        uint64_t lastUse = 0;
    };
    void Trim();
    static uint64_t BytesOf(ISurface* surface);

    TextRenderer renderer_;
    std::unordered_map<TextCacheKey, Entry, TextCacheKeyHash> entries_;
    uint64_t bytesUsed_ = 0;
    // 64 bits: counting every hit, it never wraps round and turns the order over.
    uint64_t useCounter_ = 0;
};
