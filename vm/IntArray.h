// IntArray: a growable array of 32-bit values (free page numbers, type lists, save bookkeeping).
#pragma once

#include <cstdint>

// Growth adds the current count plus the request to the capacity. A failed growth
// leaves the array as it was and reports false.
class IntArray {
public:
    IntArray() = default;
    IntArray(const IntArray&) = delete;
    IntArray& operator=(const IntArray&) = delete;
    ~IntArray() { Free(); }

    bool Push(int32_t value);
    // count := n; new entries are undefined.
    bool SetCount(int32_t n);
    // False, storing nothing, for an index outside the count.
    bool Store(int32_t index, int32_t value);
    void Free();

    int32_t* Items() { return items_; }
    const int32_t* Items() const { return items_; }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t operator[](int32_t index) const { return items_[index]; }

private:
    bool GrowTo(int64_t capacity);

    int32_t* items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
