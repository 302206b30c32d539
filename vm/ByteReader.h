// CByteReader: a byte block with a read position; every read checks what remains.
#pragma once

#include <cstdint>
#include <string>

#include "ByteBlock.h"
#include "LittleEndian.h"

class CByteReader {
public:
    // The whole file; position 0. An empty file gives true with size 0; a file larger
    // than `maxSize` is false, nothing allocated for it.
    bool LoadFile(const char* path, uint64_t maxSize = INT32_MAX);
    // A copy of n bytes (n of 0 or less: empty); position 0. False only when the
    // memory cannot be had.
    bool Assign(int32_t n, const void* source);
    // The block itself, for a reader that fills it in place (no copy); position 0.
    CByteBlock& Fill() {
        position_ = 0;
        return block_;
    }

    // Each is false, moving nothing, when the data ends before what it needs.
    bool ReadBytes(int32_t n, void* destination);
    // Inline: a save's reader takes most of its fields through these.
    bool ReadInt32(int32_t& value) {
        if (Remaining() < 4) return false;
        value = ReadLittleEndian32(block_.Data() + position_);
        position_ += 4;
        return true;
    }
    bool ReadUInt32(uint32_t& value) {
        int32_t bits;
        if (!ReadInt32(bits)) return false;
        value = static_cast<uint32_t>(bits);
        return true;
    }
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
