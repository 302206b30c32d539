// CFileHandle: direct, bounded reads and writes of small files.
#pragma once

#include "File.h"

#include <cstdint>
#include <string>
#include <string_view>

// Opened either for reading or for writing. Writing goes to a temporary file that Close
// puts in place of the target; a handle destroyed without Close, or one on which a
// write failed, leaves the old file as it was.
class CFileHandle {
public:
    // Closes a handle still open first. Size := the file's size, position := 0.
    bool OpenRead(std::string_view path);
    // Closes a handle still open first. Position := 0; writes are never refused for size.
    bool OpenWrite(std::string_view path);
    // False when not open for reading, when position + count passes the size, or when
    // fewer bytes arrive; only a full read moves the position.
    bool Read(void* buffer, uint32_t count);
    // False when not open for writing or when the bytes cannot all be written.
    bool Write(const void* buffer, uint32_t count);
    // Moves the read position to `offset`. False when not open for reading or when the
    // offset is not inside the file.
    bool Seek(uint32_t offset);
    bool ReadInt32(int32_t& value);
    bool WriteInt32(int32_t value);
    // Exactly 4 bytes, taken as a NUL-terminated text (a NUL inside shortens it).
    bool ReadTag(std::string& tag);
    // Bytes up to a NUL (consumed, not stored), the end of the file or a failing read; always true.
    bool ReadString(std::string& text);
    // The text's bytes, then a NUL.
    bool WriteString(std::string_view text);
    // Ends a read, or puts a written file in place. False when the written file could
    // not be put in place (the old one stays); the handle is closed either way.
    bool Close();
    bool IsOpen() const { return reader_.IsOpen() || writer_.IsOpen(); }
    uint32_t GetPosition() const { return position_; }
    uint32_t GetSize() const { return size_; }

private:
    platform::FileReader reader_;
    platform::FileWriter writer_;
    bool writeFailed_ = false;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
};
