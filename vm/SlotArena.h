// CSlotArena: the cells that the local pages of running calls borrow as their slots.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A stack of cells in chunks whose addresses never move: a call takes its frame's cells
// from the top, its return cuts the arena back to where it stood before (calls end in the
// reverse order of their start). Chunks stay once made, so calls at a depth reached before
// take no memory from the heap.
class CSlotArena {
  public:
    static constexpr uint32_t kChunkCells = 16384;

    // Where the top stands; CutBack to it gives back everything taken since.
    struct Mark {
        int32_t* top = nullptr;
        uint32_t chunk = 0;
    };

    CSlotArena(); // with its first chunk
    CSlotArena(const CSlotArena&) = delete;
    CSlotArena& operator=(const CSlotArena&) = delete;

    Mark Top() const { return {top_, chunk_}; }
    // The arena with nothing taken: the mark of calls that borrow no cells (restored ones).
    Mark Base() const { return {chunks_[0].cells.get(), 0}; }
    // `count` consecutive cells, not cleared. Inline: every call takes its frame's cells.
    [[gnu::always_inline]] int32_t* Take(uint32_t count) {
        if (static_cast<size_t>(limit_ - top_) < count) return TakeFromNextChunk(count);
        int32_t* cells = top_;
        top_ += count;
        return cells;
    }
    [[gnu::always_inline]] void CutBack(Mark mark) {
        if (mark.chunk != chunk_) return CutBackToChunk(mark);
        top_ = mark.top;
    }

  private:
    struct Chunk {
        std::unique_ptr<int32_t[]> cells;
        uint32_t size = 0;
    };
    int32_t* TakeFromNextChunk(uint32_t count);
    void CutBackToChunk(Mark mark);

    std::vector<Chunk> chunks_;
    uint32_t chunk_ = 0; // the chunk the top is in
    int32_t* top_ = nullptr;
    int32_t* limit_ = nullptr;
};
