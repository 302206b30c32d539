// CReadFile: reads bounded by the data actually loaded.
#include "ReadFile.h"

#include "LittleEndian.h"

#include <cstring>

bool CReadFile::Open(std::string_view path) {
    cursor_ = 0;
    return LoadFile(path);
}

// Measured against the current size, so a buffer cleared behind the cursor reads as empty.
size_t CReadFile::Remaining() {
    size_t size = static_cast<size_t>(GetSize());
    return cursor_ < size ? size - cursor_ : 0;
}

bool CReadFile::ReadInt(int32_t& value) {
    if (Remaining() < 4) return false;
    value = ReadLittleEndian32(GetBuffer() + cursor_);
    cursor_ += 4;
    return true;
}

bool CReadFile::ReadBool(bool& value) {
    int32_t number;
    if (!ReadInt(number)) return false;
    value = number != 0;
    return true;
}

bool CReadFile::ReadString(std::string& text) {
    size_t remaining = Remaining();
    if (remaining == 0) return false;
    const char* start = reinterpret_cast<const char*>(GetBuffer() + cursor_);
    const void* nul = std::memchr(start, '\0', remaining);
    if (!nul) return false;
    size_t length = static_cast<size_t>(static_cast<const char*>(nul) - start);
    text.assign(start, length);
    cursor_ += length + 1;
    return true;
}
