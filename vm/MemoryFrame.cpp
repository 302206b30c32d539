// The page entry: buffer growth, borrowed slots made own, swaps and array shape queries.
#include "MemoryFrame.h"

#include "TypeCodes.h"

#include <algorithm>
#include <utility>

CMemoryFrame::CMemoryFrame(uint32_t kind) {
    Reset(kind);
}

void CMemoryFrame::OwnSlots() {
    if (borrowedBytes_ == 0) return;
    const int32_t* borrowed = slots_;
    const uint32_t cells = size_ / 4;
    if (buffer_.size() < cells) buffer_.resize(cells);
    std::copy_n(borrowed, cells, buffer_.data());
    AdoptOwnBuffer();
}

void CMemoryFrame::Grow(uint32_t bytes) {
    // Capped so that the capacity stays a 32-bit byte count; never below the request.
    constexpr size_t kMaxCapacity = 0xFFFFFFFCu;
    size_t capacity = std::max<size_t>(std::min(size_t{Capacity()} + bytes, kMaxCapacity), bytes);
    OwnSlots();
    buffer_.resize(std::max(buffer_.size(), (capacity + 3) / 4));
    AdoptOwnBuffer();
}

void CMemoryFrame::SwapValues(CMemoryFrame& other) {
    // Borrowed cells belong to a call frame: they never change pages.
    OwnSlots();
    other.OwnSlots();
    std::swap(buffer_, other.buffer_);
    std::swap(size_, other.size_);
    AdoptOwnBuffer();
    other.AdoptOwnBuffer();
}

int32_t CMemoryFrame::GetElementType() const {
    return dimensionLevel == 0 ? vmtype::ElementOf(arrayCode) : arrayCode;
}
