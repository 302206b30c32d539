// CMemory: sizes below 1 and allocations that fail are refused, never thrown.
#include "Memory.h"

#include <new>

// Keeps a byte buffer in a vector: a refused size leaves the contents alone, but Alloc clears
// before it allocates, so a failed allocation leaves the buffer empty.
bool CMemory::Alloc(int32_t size) {
    if (size < 1) return false;
    Clear();
    try {
        bytes_.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CMemory::Resize(int32_t size) {
    if (size < 1) return false;
    try {
        bytes_.resize(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CMemory::Clear() {
    // Swapping with a temporary gives the storage back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(bytes_);
}
