// CByteBlock: a growable heap byte block, and whole-file reading and writing with it.
#pragma once

#include <cstdint>

// Sizes are signed 32-bit byte counts. Growth adds the requested amount to the
// capacity, so blocks built a piece at a time rarely reallocate; they never shrink.
class CByteBlock {
public:
    CByteBlock() = default;
    CByteBlock(const CByteBlock&) = delete;
    CByteBlock& operator=(const CByteBlock&) = delete;
    ~CByteBlock();

    // size := n, contents kept up to the old size. When n is not below the capacity the
    // capacity grows by n first. False (nothing changed) when n is negative or the
    // memory cannot be had.
    bool SetSize(int32_t n);
    bool AppendByte(uint8_t c);
    // Frees the bytes: back to a block that was never allocated.
    void Free();

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    int32_t Size() const { return size_; }
    int32_t Capacity() const { return capacity_; }

private:
    bool GrowCapacity(int64_t growth);

    uint8_t* data_ = nullptr;
    int32_t size_ = 0;
    int32_t capacity_ = 0;
};

// Writes the bytes as the file at a system path; the old file is replaced whole or kept.
bool WriteBlockToFile(const char* path, const void* data, int32_t size);
// The whole file into the block (size = file size). False when it cannot be opened,
// is larger than `maxSize` or than a block can hold, or cannot be read whole; nothing is
// allocated for a file that is too large.
bool ReadFileToBlock(const char* path, CByteBlock& block, uint64_t maxSize = INT32_MAX);
