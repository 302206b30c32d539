// CIMemory: counting, and growth by the requested size.
#include "HeapMemory.h"

#include <cstdlib>
#include <limits>

// Keeps one realloc-managed byte block whose life follows the reference count: Release deletes the
// object at zero, and the destructor then frees the block.
CIMemory::~CIMemory() { std::free(buffer_); }

int32_t CIMemory::AddRef() { return ++referenceCount_; }

int32_t CIMemory::Release() {
    if (--referenceCount_ > 0) return referenceCount_;
    delete this;
    return 0;
}

bool CIMemory::Alloc(int32_t size) { return Resize(size); }

bool CIMemory::Resize(int32_t size) {
    if (size < 0) return false;
    const uint32_t request = static_cast<uint32_t>(size);
    if (request >= capacity_) {
        const uint64_t capacity = static_cast<uint64_t>(capacity_) + request;
        if (capacity > std::numeric_limits<uint32_t>::max()) return false;
        // A first request of 0 arrives with a sum of 0; asking for 1 byte keeps a null result
        // meaning failure.
        void* buffer = std::realloc(buffer_, capacity > 0 ? capacity : 1);
        if (!buffer) return false;
        buffer_ = static_cast<uint8_t*>(buffer);
        capacity_ = static_cast<uint32_t>(capacity);
    }
    size_ = request;
    return true;
}
