// IntArray: growth and bounded stores.
#include "IntArray.h"

#include <cstdlib>
#include <limits>

// Keeps 32-bit values in one realloc-managed block, which Push and SetCount enlarge through GrowTo
// before they change the count.
bool IntArray::GrowTo(int64_t capacity) {
    if (capacity > std::numeric_limits<int32_t>::max() / 4) return false;
    void* items = std::realloc(items_, static_cast<size_t>(capacity) * sizeof(int32_t));
    if (!items) return false;
    items_ = static_cast<int32_t*>(items);
    capacity_ = static_cast<int32_t>(capacity);
    return true;
}

bool IntArray::Push(int32_t value) {
    // The sums are 64-bit so that they cannot overflow before GrowTo checks the limit. Repeated
    // pushes take the capacity from 0 to 1, 3 and 7.
    if (capacity_ < static_cast<int64_t>(count_) + 1 &&
        !GrowTo(static_cast<int64_t>(capacity_) + count_ + 1))
        return false;
    items_[count_++] = value;
    return true;
}

bool IntArray::SetCount(int32_t n) {
    if (n < 0) return false;
    // Only n is added here, not the old count: capacity 10 and n 12 give 22.
    if (capacity_ < n && !GrowTo(static_cast<int64_t>(capacity_) + n)) return false;
    count_ = n;
    return true;
}

bool IntArray::Store(int32_t index, int32_t value) {
    if (index < 0 || index >= count_) return false;
    items_[index] = value;
    return true;
}

void IntArray::Free() {
    std::free(items_);
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}
