// The slot arena's chunks: moving the top on to the next chunk, making it when needed.
#include "SlotArena.h"

#include <algorithm>

int32_t* CSlotArena::TakeFromNextChunk(uint32_t count) {
    // The top's chunk keeps what it holds; the cells come from the next chunk, which is
    // made, or made again when too small (nothing above the top is in use).
    const uint32_t next = chunks_.empty() ? 0 : chunk_ + 1;
    const uint32_t size = std::max(kChunkCells, count);
    if (next == chunks_.size())
        chunks_.push_back({std::make_unique<int32_t[]>(size), size});
    else if (chunks_[next].size < count)
        chunks_[next] = {std::make_unique<int32_t[]>(size), size};
    chunk_ = next;
    base_ = chunks_[next].cells.get();
    used_ = count;
    room_ = chunks_[next].size - count;
    return base_;
}
