// CMemoryBlock: a resizable byte buffer; allocation failures answer false.
#include "MemoryBlock.h"

#include <new>

// Turns std::bad_alloc into false and leaves the old bytes in place then; Alloc starts with zeroed
// bytes, while Resize keeps the leading ones. Sizes below 1 are refused.
bool CMemoryBlock::Alloc(int32_t size) {
    if (size < 1) return false;
    try {
        std::vector<uint8_t> fresh(static_cast<size_t>(size));
        bytes_.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CMemoryBlock::Resize(int32_t size) {
    if (size < 1) return false;
    try {
        bytes_.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CMemoryBlock::Clear() {
    bytes_.clear();
    // clear alone keeps the capacity.
    bytes_.shrink_to_fit();
}
