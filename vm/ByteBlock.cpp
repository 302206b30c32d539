// CByteBlock and the whole-file read and write of the VM's byte buffers.
#include "ByteBlock.h"

#include "File.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

// Keeps a byte buffer whose size and capacity are tracked apart: setting a size or appending a
// byte may enlarge the allocation first, and file loading fills that same buffer in place.
CByteBlock::~CByteBlock() { Free(); }

void CByteBlock::Free() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool CByteBlock::GrowCapacity(int64_t growth) {
    // Growth is added to the current capacity, so appending byte by byte from empty gives
    // capacities 1, 3, 6, 12.
    const int64_t capacity = static_cast<int64_t>(capacity_) + growth;
    if (capacity > std::numeric_limits<int32_t>::max()) return false;
    if (capacity == 0) return true; // nothing to hold yet
    void* data = std::realloc(data_, static_cast<size_t>(capacity));
    // A failed realloc leaves the old block valid, so the fields must stay untouched.
    if (!data) return false;
    data_ = static_cast<uint8_t*>(data);
    capacity_ = static_cast<int32_t>(capacity);
    return true;
}

bool CByteBlock::SetSize(int32_t n) {
    if (n < 0) return false;
    if (n >= capacity_ && !GrowCapacity(n)) return false;
    size_ = n;
    return true;
}

bool CByteBlock::AppendByte(uint8_t c) {
    // Keeps size_ + 1 below from overflowing.
    if (size_ == std::numeric_limits<int32_t>::max()) return false;
    if (size_ + 1 >= capacity_ && !GrowCapacity(static_cast<int64_t>(size_) + 1)) return false;
    data_[size_++] = c;
    return true;
}

bool WriteBlockToFile(const char* path, const void* data, int32_t size) {
    if (size < 0) return false;
    return platform::WriteWholeFile(path, data, static_cast<size_t>(size));
}

bool ReadFileToBlock(const char* path, CByteBlock& block, uint64_t maxSize) {
    maxSize = std::min<uint64_t>(maxSize, std::numeric_limits<int32_t>::max());
    return platform::ReadWholeFileInto(path, maxSize, [&block](size_t size, uint8_t*& buffer) {
        // Emptying first means a failed resize leaves size 0, not the size of the previous
        // contents.
        if (!block.SetSize(0) || !block.SetSize(static_cast<int32_t>(size))) return false;
        buffer = block.Data();
        return true;
    });
}
