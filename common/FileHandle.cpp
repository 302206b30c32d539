// CFileHandle over the platform's reader and atomic writer.
#include "FileHandle.h"

#include "LittleEndian.h"

#include <algorithm>
#include <limits>

// A failed open leaves the handle closed with size and position 0, since Close has already reset
// both.
bool CFileHandle::OpenRead(std::string_view path) {
    Close();
    if (!reader_.Open(path)) return false;
    // Positions are 32-bit, so only the first 4294967295 bytes of a larger file can be reached.
    size_ = static_cast<uint32_t>(std::min<uint64_t>(reader_.Size(), std::numeric_limits<uint32_t>::max()));
    position_ = 0;
    return true;
}

bool CFileHandle::OpenWrite(std::string_view path) {
    Close();
    if (!writer_.Open(path)) return false;
    writeFailed_ = false;
    size_ = std::numeric_limits<uint32_t>::max();
    position_ = 0;
    return true;
}

bool CFileHandle::Read(void* buffer, uint32_t count) {
    // The sum needs 64 bits: position 10 plus count 4294967290 would wrap to 4 in 32 bits and pass
    // the check.
    if (!reader_.IsOpen() || static_cast<uint64_t>(position_) + count > size_) return false;
    if (reader_.Read(buffer, count) != count) return false;
    position_ += count;
    return true;
}

bool CFileHandle::Write(const void* buffer, uint32_t count) {
    if (!writer_.IsOpen() || writeFailed_) return false;
    if (count > 0 && !writer_.Write(buffer, count)) {
        // The file is incomplete now: Close must not put it in place of the old one.
        writeFailed_ = true;
        return false;
    }
    position_ += count;
    return true;
}

bool CFileHandle::Seek(uint32_t offset) {
    // The end itself is refused: in a 10-byte file 9 is accepted and 10 is not, and an empty file
    // refuses even 0.
    if (!reader_.IsOpen() || offset >= size_ || !reader_.Seek(offset)) return false;
    position_ = offset;
    return true;
}

bool CFileHandle::ReadInt32(int32_t& value) {
    uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes)) return false;
    value = ReadLittleEndian32(bytes);
    return true;
}

bool CFileHandle::WriteInt32(int32_t value) {
    uint8_t bytes[4];
    WriteLittleEndian32(bytes, value);
    return Write(bytes, sizeof bytes);
}

// When fewer than 4 bytes are left, `tag` keeps its old value, but the position has moved past the
// bytes that were read.
bool CFileHandle::ReadTag(std::string& tag) {
    char bytes[4];
    for (char& byte : bytes)
        if (!Read(&byte, 1)) return false;
    tag.assign(bytes, std::find(bytes, bytes + 4, '\0'));
    return true;
}

bool CFileHandle::ReadString(std::string& text) {
    text.clear();
    char byte;
    while (Read(&byte, 1) && byte != '\0')
        text += byte;
    return true;
}

bool CFileHandle::WriteString(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) return false;
    if (!text.empty() && !Write(text.data(), static_cast<uint32_t>(text.size()))) return false;
    // The empty literal still holds one byte, its terminating NUL, and that is the byte written.
    return Write("", 1);
}

// OpenRead and OpenWrite call this and drop the result, so a caller who must know whether a
// written file was placed has to call Close before reusing the handle. Closing a closed handle
// returns true.
bool CFileHandle::Close() {
    reader_.Close();
    bool placed = true;
    if (writer_.IsOpen()) {
        if (writeFailed_) {
            writer_.Abandon();
            placed = false;
        } else {
            placed = writer_.Commit();
        }
    }
    writeFailed_ = false;
    position_ = 0;
    size_ = 0;
    return placed;
}
