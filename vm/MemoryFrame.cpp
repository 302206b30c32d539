// The page entry: pages of their own, buffer growth, borrowed slots made own, swaps, array shapes.
#include "MemoryFrame.h"

#include "TypeCodes.h"

#include <algorithm>
#include <utility>

CMemoryFrame::CMemoryFrame(uint32_t kind) : details_(new SPageDetails) {
    details_->ownedByPage = true;
    Reset(kind);
}

void CMemoryFrame::OwnSlots() {
    if (!BorrowsSlots()) return;
    const int32_t* borrowed = slots_;
    const uint32_t cells = size_ / 4;
    std::vector<int32_t>& buffer = details_->buffer;
    if (buffer.size() < cells) buffer.resize(cells);
    std::copy_n(borrowed, cells, buffer.data());
    AdoptOwnBuffer();
}

void CMemoryFrame::Grow(uint32_t bytes) {
    // Capped so that the capacity stays a 32-bit byte count; never below the request.
    constexpr size_t kMaxCapacity = 0xFFFFFFFCu;
    size_t capacity = std::max<size_t>(std::min(size_t{Capacity()} + bytes, kMaxCapacity), bytes);
    OwnSlots();
    std::vector<int32_t>& buffer = details_->buffer;
    buffer.resize(std::max(buffer.size(), (capacity + 3) / 4));
    AdoptOwnBuffer();
}

void CMemoryFrame::SwapValues(CMemoryFrame& other) {
    // Borrowed cells belong to a call frame: they never change pages.
    OwnSlots();
    other.OwnSlots();
    std::swap(details_->buffer, other.details_->buffer);
    std::swap(size_, other.size_);
    AdoptOwnBuffer();
    other.AdoptOwnBuffer();
}

int32_t CMemoryFrame::GetElementType() const {
    return dimensionLevel == 0 ? vmtype::ElementOf(details_->arrayCode) : details_->arrayCode;
}
