// CGCache: decoded CGs by number, most recently used first, within a byte budget.
#pragma once

#include "ISurface.h"

#include <cstdint>
#include <list>

class CGCache {
  public:
    CGCache() = default;
    CGCache(const CGCache&) = delete;
    CGCache& operator=(const CGCache&) = delete;
    ~CGCache() { Clear(); }

    void SetBudget(uint32_t bytes) { budget_ = bytes; }
    // The CG with a new reference for the caller, moved to the front; null when absent.
    ISurface* Find(int32_t cg);
    // Files the CG at the front with a reference of the cache's own, then drops the least
    // recently used entries while over budget; the new entry always stays. A number already
    // filed is refused with the engine's box and leaves the cache unchanged.
    void Add(int32_t cg, ISurface* surface);
    void Clear();

    uint32_t BytesUsed() const { return bytesUsed_; }
    size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        int32_t cg;
        ISurface* surface; // one reference
        uint32_t bytes;
    };
    std::list<Entry> entries_; // front: most recently used
    uint32_t bytesUsed_ = 0;
    uint32_t budget_ = 0;
};
