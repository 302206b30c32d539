// Files and folders, addressed by system paths (CP932, backslashes; see FilePath.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Sequential reading of an existing file.
class FileReader {
public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader() { Close(); }

    bool Open(std::string_view systemPath); // false when missing, a folder or unreadable
    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Size() const { return size_; }
    // Reads up to `count` bytes; returns how many were read (0 at the end or on error).
    size_t Read(void* buffer, size_t count);
    // Moves the read position to `offset` bytes from the start; false when not open.
    bool Seek(uint64_t offset);
    void Close();

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Writing a file so that it replaces the old one whole or not at all: bytes go to a
// temporary file beside the target, and Commit renames it over the target. A writer
// destroyed or closed without Commit leaves the old file untouched.
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter() { Abandon(); }

    bool Open(std::string_view systemPath); // false when the temporary file cannot be made
    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const void* bytes, size_t count); // false when fewer bytes were written
    bool Commit();  // flush and rename over the target; false (old file kept) after a failed Write
    void Abandon(); // drop the temporary file

private:
    int fd_ = -1;
    bool writeFailed_ = false;
    std::string tempPath_; // Linux paths
    std::string targetPath_;
};

// The one whole-file reader. The caller states the largest file it takes and gives the
// room: `allocate(size, buffer)` points buffer at room for `size` bytes (size may be 0)
// and answers false when it cannot. The size is checked against `maxSize` before anything
// is allocated. False when the file is missing, unreadable, larger than maxSize, not read
// whole, or allocate fails.
template <typename Allocate>
bool ReadWholeFileInto(std::string_view systemPath, uint64_t maxSize, Allocate&& allocate) {
    FileReader reader;
    if (!reader.Open(systemPath) || reader.Size() > maxSize) return false;
    const size_t size = static_cast<size_t>(reader.Size());
    uint8_t* buffer = nullptr;
    if (!allocate(size, buffer)) return false;
    return size == 0 || reader.Read(buffer, size) == size;
}

// The largest file ReadWholeFile takes unless told otherwise.
inline constexpr uint64_t kDefaultWholeFileLimit = uint64_t{1} << 30;

// ReadWholeFileInto a vector; `bytes` is left as it was on failure.
bool ReadWholeFile(std::string_view systemPath, std::vector<uint8_t>& bytes,
                   uint64_t maxSize = kDefaultWholeFileLimit);
// Writes the file atomically (FileWriter).
bool WriteWholeFile(std::string_view systemPath, const void* bytes, size_t count);

bool IsDirectory(std::string_view systemPath);
bool IsFile(std::string_view systemPath); // exists and is not a folder
bool CreateOneDirectory(std::string_view systemPath); // parent must exist; false when it fails or exists
bool RemoveFile(std::string_view systemPath);

// The current folder in system form, without a trailing backslash.
std::string GetCurrentFolder();
bool SetCurrentFolder(std::string_view systemPath);
// The running program's file in system form.
std::string GetExecutablePath();

// Entries of one folder matching a pattern with '*' and '?' (ASCII case-insensitive),
// like a find-file search: "dir\*.ykb". "." and ".." are not listed.
class FolderSearch {
public:
    bool First(std::string_view systemPattern, std::string& name); // closes an open search first
    bool Next(std::string& name);
    void Close();
    bool IsOpen() const { return open_; }

private:
    std::vector<std::string> names_; // CP932
    size_t next_ = 0;
    bool open_ = false;
};

} // namespace platform
