// The page object: buffer growth, reuse from the spare pool, swaps and array shape queries.
#include "MemoryFrame.h"

#include "TypeCodes.h"

#include <algorithm>
#include <utility>

CMemoryFrame::CMemoryFrame(uint32_t kind) {
    Reset(kind);
}

void CMemoryFrame::Grow(uint32_t bytes) {
    // Capped so that the capacity stays a 32-bit byte count; never below the request.
    constexpr size_t kMaxCapacity = 0xFFFFFFFCu;
    size_t capacity = std::max<size_t>(std::min(size_t{Capacity()} + bytes, kMaxCapacity), bytes);
    buffer_.resize((capacity + 3) / 4);
}

void CMemoryFrame::SwapValues(CMemoryFrame& other) {
    std::swap(buffer_, other.buffer_);
    std::swap(size_, other.size_);
}

int32_t CMemoryFrame::GetElementType() const {
    return dimensionLevel == 0 ? vmtype::ElementOf(arrayCode) : arrayCode;
}
