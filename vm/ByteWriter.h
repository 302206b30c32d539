// CByteWriter: a byte buffer that grows in large steps while a save is built.
#pragma once

#include <cstdint>
#include <vector>

// Growth: when the reserve is below what an append needs, it grows by the append's size
// plus 256 KiB; when the reserve then reaches the capacity, the capacity grows by the
// reserve. So allocations are rare and at least double.
class CByteWriter {
public:
    static constexpr int32_t kHeaderSize = 56;
    static constexpr int32_t kReserveStep = 262144;

    CByteWriter() = default;
    CByteWriter(const CByteWriter&) = delete;
    CByteWriter& operator=(const CByteWriter&) = delete;
    ~CByteWriter();

    // Each is false only when the memory cannot be had or the length would pass 2 GiB.
    bool AppendBytes(int32_t n, const void* source);
    bool AppendInt32(int32_t value);
    bool AppendInt32Array(const std::vector<int32_t>& values);
    // Copies 56 header bytes to a position, making room for them; the length stays.
    bool PutHeaderAt(int32_t position, const void* header);
    // Writes the bytes written so far as the file (empty when nothing was written).
    bool SaveToFile(const char* path) const;

    const uint8_t* Data() const { return data_; }
    int32_t Length() const { return length_; }
    int32_t Reserve() const { return reserve_; }
    int32_t Capacity() const { return capacity_; }

private:
    // Room for `n` bytes ending at `end`, by the growth rule.
    bool MakeRoom(int64_t end, int32_t n);

    uint8_t* data_ = nullptr;
    int32_t reserve_ = 0;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
};
