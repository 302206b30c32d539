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
        uint32_t chunk = 0;
        uint32_t used = 0;
    };

    CSlotArena() = default;
    CSlotArena(const CSlotArena&) = delete;
    CSlotArena& operator=(const CSlotArena&) = delete;

    Mark Top() const { return {chunk_, used_}; }
    // `count` consecutive cells, not cleared. Inline: every call takes its frame's cells.
    int32_t* Take(uint32_t count) {
        if (count > room_) return TakeFromNextChunk(count);
        int32_t* cells = base_ + used_;
        used_ += count;
        room_ -= count;
        return cells;
    }
    void CutBack(Mark mark) {
        chunk_ = mark.chunk;
        used_ = mark.used;
        if (chunk_ < chunks_.size()) {
            base_ = chunks_[chunk_].cells.get();
            room_ = chunks_[chunk_].size - used_;
        } else {
            base_ = nullptr;
            room_ = 0;
        }
    }

private:
    struct Chunk {
        std::unique_ptr<int32_t[]> cells;
        uint32_t size = 0;
    };
    int32_t* TakeFromNextChunk(uint32_t count);

    std::vector<Chunk> chunks_;
    uint32_t chunk_ = 0;  // the chunk the top is in
    uint32_t used_ = 0;   // cells taken in it
    uint32_t room_ = 0;   // cells left in it
    int32_t* base_ = nullptr;
};
