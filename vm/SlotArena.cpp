// The slot arena's chunks: moving the top on to the next chunk, making it when needed, and
// back to an earlier one.
#include "SlotArena.h"

#include <algorithm>

CSlotArena::CSlotArena() {
    chunks_.push_back({std::make_unique<int32_t[]>(kChunkCells), kChunkCells});
    top_ = chunks_[0].cells.get();
    limit_ = top_ + kChunkCells;
}

int32_t* CSlotArena::TakeFromNextChunk(uint32_t count) {
    // The top's chunk keeps what it holds; the cells come from the next chunk, which is
    // made, or made again when too small (nothing above the top is in use).
    const uint32_t next = chunk_ + 1;
    const uint32_t size = std::max(kChunkCells, count);
    if (next == chunks_.size())
        chunks_.push_back({std::make_unique<int32_t[]>(size), size});
    else if (chunks_[next].size < count)
        chunks_[next] = {std::make_unique<int32_t[]>(size), size};
    chunk_ = next;
    top_ = chunks_[next].cells.get() + count;
    limit_ = chunks_[next].cells.get() + chunks_[next].size;
    return chunks_[next].cells.get();
}

void CSlotArena::CutBackToChunk(Mark mark) {
    chunk_ = mark.chunk;
    top_ = mark.top;
    limit_ = chunks_[chunk_].cells.get() + chunks_[chunk_].size;
}
