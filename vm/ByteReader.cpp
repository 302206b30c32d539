// CByteReader: bounded little-endian reads from a byte block.
#include "ByteReader.h"

#include <cstring>

// Walks a position through an owned block: loading or assigning rewinds it to 0, and reads check
// the remaining bytes before they copy and advance.
bool CByteReader::LoadFile(const char* path, uint64_t maxSize) {
    position_ = 0;
    return ReadFileToBlock(path, block_, maxSize);
}

bool CByteReader::Assign(int32_t n, const void* source) {
    position_ = 0;
    if (n <= 0) return block_.SetSize(0);
    if (!block_.SetSize(n)) {
        // A failed SetSize keeps the old size, so emptying stops stale bytes from being read.
        block_.SetSize(0);
        return false;
    }
    std::memcpy(block_.Data(), source, static_cast<size_t>(n));
    return true;
}

bool CByteReader::ReadBytes(int32_t n, void* destination) {
    if (n < 0 || Remaining() < n) return false;
    // Data may be null in an empty block, so memcpy is skipped for 0 bytes.
    if (n > 0) std::memcpy(destination, block_.Data() + position_, static_cast<size_t>(n));
    position_ += n;
    return true;
}

bool CByteReader::ReadString(std::string& text) {
    if (Remaining() <= 0) return false;
    const uint8_t* start = block_.Data() + position_;
    const void* nul = std::memchr(start, 0, static_cast<size_t>(Remaining()));
    if (!nul) return false;
    const size_t length = static_cast<const uint8_t*>(nul) - start;
    text.assign(reinterpret_cast<const char*>(start), length);
    // The NUL is consumed too: "ab" advances by 3.
    position_ += static_cast<int32_t>(length) + 1;
    return true;
}

bool CByteReader::Seek(int32_t position) {
    // The end itself is valid and leaves nothing remaining.
    if (position < 0 || position > block_.Size()) return false;
    position_ = position;
    return true;
}
