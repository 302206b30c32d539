// CReadFile: typed little-endian reads from a file held in memory.
#pragma once

#include "MemoryFile.h"

#include <string>
#include <string_view>

// Every read checks what remains of the data; a failed read leaves the cursor where it was.
class CReadFile : public CMemoryFile {
public:
    // Loads the whole file; the cursor starts at its first byte.
    bool Open(std::string_view path);
    bool ReadInt(int32_t& value);
    // As ReadInt; true when the value is not 0.
    bool ReadBool(bool& value);
    // The NUL-terminated text at the cursor; the cursor moves past the NUL. False when
    // no NUL lies before the end of the data.
    bool ReadString(std::string& text);

private:
    size_t Remaining();

    size_t cursor_ = 0; // offset into the buffer
};
