// CByteWriter: appends with the large-step growth rule, and saving as a file.
#include "ByteWriter.h"

#include "ByteBlock.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// Builds a file image in one heap block that the writer owns and frees here. The appends get space
// from MakeRoom and copy at the length, PutHeaderAt copies at a given position instead, and
// SaveToFile passes on the first length_ bytes.
CByteWriter::~CByteWriter() { std::free(data_); }

bool CByteWriter::MakeRoom(int64_t end, int32_t n) {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (end > kLimit) return false;
    if (reserve_ >= end) return true;
    // A first append of 4 bytes gives a reserve of 262148 and the same capacity. An append of 4
    // that passes it gives a reserve of 524296 and a capacity of 786444.
    int64_t reserve = static_cast<int64_t>(reserve_) + n + kReserveStep;
    if (reserve < end) reserve = end; // a header far beyond the reserve still gets its room
    int64_t capacity = capacity_;
    if (reserve >= capacity) capacity += reserve;
    if (reserve > kLimit) return false;
    if (capacity > kLimit) capacity = kLimit;
    if (capacity != capacity_) {
        // A failed realloc keeps the old block, so data_ is replaced after the test and the
        // earlier bytes survive.
        void* data = std::realloc(data_, static_cast<size_t>(capacity));
        if (!data) return false;
        data_ = static_cast<uint8_t*>(data);
        capacity_ = static_cast<int32_t>(capacity);
    }
    reserve_ = static_cast<int32_t>(reserve);
    return true;
}

bool CByteWriter::AppendBytes(int32_t n, const void* source) {
    if (n < 0 || !MakeRoom(static_cast<int64_t>(length_) + n, n)) return false;
    if (n > 0) std::memcpy(data_ + length_, source, static_cast<size_t>(n));
    length_ += n;
    return true;
}

bool CByteWriter::AppendInt32(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return AppendBytes(4, bytes);
}

bool CByteWriter::AppendInt32Array(const std::vector<int32_t>& values) {
    if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) return false;
    const int32_t n = static_cast<int32_t>(values.size() * 4);
    // With room for the whole array made first, the appends below cannot fail halfway.
    if (!MakeRoom(static_cast<int64_t>(length_) + n, n)) return false;
    for (int32_t value : values) AppendInt32(value);
    return true;
}

bool CByteWriter::PutHeaderAt(int32_t position, const void* header) {
    if (position < 0 || !MakeRoom(static_cast<int64_t>(position) + kHeaderSize, kHeaderSize)) return false;
    std::memcpy(data_ + position, header, kHeaderSize);
    return true;
}

bool CByteWriter::SaveToFile(const char* path) const { return WriteBlockToFile(path, data_, length_); }
