// CByteReader: a byte block with a read position; every read checks what remains.
#pragma once

#include <cstdint>
#include <string>

#include "ByteBlock.h"

class CByteReader {
public:
    // The whole file; position 0. An empty file gives true with size 0; a file larger
    // than `maxSize` is false, nothing allocated for it.
    bool LoadFile(const char* path, uint64_t maxSize = INT32_MAX);
    // A copy of n bytes (n of 0 or less: empty); position 0. False only when the
    // memory cannot be had.
    bool Assign(int32_t n, const void* source);

    // Each is false, moving nothing, when the data ends before what it needs.
    bool ReadBytes(int32_t n, void* destination);
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    // The bytes up to the next NUL, which must lie inside the data; the position then
    // moves past the NUL.
    bool ReadString(std::string& text);
    // Moves the position; false, moving nothing, for a position outside 0 .. size.
    bool Seek(int32_t position);

    const uint8_t* Data() const { return block_.Data(); }
    int32_t Size() const { return block_.Size(); }
    int32_t Position() const { return position_; }
    int32_t Remaining() const { return block_.Size() - position_; }

private:
    CByteBlock block_;
    int32_t position_ = 0;
};
