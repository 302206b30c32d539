// CWriteFile: growth by fixed steps, refusing sizes an IMemory cannot hold.
#include "WriteFile.h"

#include "LittleEndian.h"

#include <cstring>
#include <limits>

namespace {
// Spare room added at each growth, so that small writes do not resize the buffer every time.
constexpr size_t kGrowthStep = 2048;
}

void CWriteFile::Clear() {
    CMemoryFile::Clear();
    // Alloc reaches this through the virtual slot, so a newly allocated buffer is also written
    // from its start.
    position_ = 0;
}

bool CWriteFile::Grow(size_t growth, size_t count) {
    size_t grown = static_cast<size_t>(GetSize()) + growth;
    if (grown > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    // Growth is added to the size, not to the position, so the write is checked against the
    // enlarged buffer before anything is resized.
    return static_cast<size_t>(position_) + count <= grown && Resize(static_cast<int32_t>(grown));
}

bool CWriteFile::WriteByte(uint8_t value) {
    // Grows as soon as the write would reach the last byte: at size 2048 and position 2047 the
    // buffer becomes 4096 first.
    if (static_cast<size_t>(position_) + 1 >= static_cast<size_t>(GetSize()) && !Grow(kGrowthStep, 1))
        return false;
    GetBuffer()[position_] = value;
    position_ += 1;
    return true;
}

bool CWriteFile::WriteInt(int32_t value) {
    if (static_cast<size_t>(position_) + 4 >= static_cast<size_t>(GetSize()) && !Grow(kGrowthStep, 4))
        return false;
    WriteLittleEndian32(GetBuffer() + position_, value);
    position_ += 4;
    return true;
}

bool CWriteFile::WriteBool(bool value) {
    return WriteInt(value ? 1 : 0);
}

bool CWriteFile::WriteString(std::string_view text) {
    size_t count = text.size() + 1;
    if (static_cast<size_t>(GetSize()) < static_cast<size_t>(position_) + count &&
        !Grow(count + kGrowthStep, count))
        return false;
    // Taken only after Grow, because a resize may move the buffer.
    uint8_t* destination = GetBuffer() + position_;
    std::memcpy(destination, text.data(), text.size());
    destination[text.size()] = 0;
    position_ += static_cast<int32_t>(count);
    return true;
}

bool CWriteFile::Save(std::string_view path) {
    // Cuts off the spare room so that only written bytes reach the file. With nothing written,
    // Resize refuses size 0 and no file is saved.
    return Resize(position_) && SaveFile(path);
}
