// CWriteFile: typed little-endian writes into a growing buffer, saved as one file.
#pragma once

#include "MemoryFile.h"

#include <string_view>

// The buffer's size is its capacity; the position counts the bytes written. It grows in
// steps of 2048 bytes (a string adds its own length to the step).
class CWriteFile : public CMemoryFile {
public:
    // Also forgets the bytes written.
    void Clear() override;
    bool WriteByte(uint8_t value);
    bool WriteInt(int32_t value);
    // 1 or 0 as a 32-bit value.
    bool WriteBool(bool value);
    // The text and its NUL.
    bool WriteString(std::string_view text);
    // Saves exactly the bytes written (false when nothing was), replacing the file whole.
    bool Save(std::string_view path);
    int32_t GetPosition() const { return position_; }

private:
    // Adds `growth` bytes to the buffer; false when the size would pass what IMemory holds,
    // or when `count` bytes still do not fit at the position (a buffer cut down through
    // IMemory::Resize below the position).
    bool Grow(size_t growth, size_t count);

    int32_t position_ = 0;
};
