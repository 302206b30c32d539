// Files and folders by system path: reading, atomic writing, folder queries and searches.
#include "File.h"

#include "AsciiCase.h"
#include "Encoding.h"
#include "FilePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// System paths are turned into Linux paths by ToHostPath inside each call, and names going the
// other way come back through ToSystemPath or Utf8ToCp932. FileReader holds one descriptor from
// Open to Close. FileWriter gathers bytes in a temporary file that only Commit renames over the
// target, so Open, Write and Commit must run in that order; WriteWholeFile chains the three.
// FolderSearch reads and filters the whole folder in First, then Next hands out the kept names
// without touching the disk.
bool StatHost(std::string_view systemPath, struct stat& info) {
    return stat(ToHostPath(systemPath).c_str(), &info) == 0;
}

// write may take only part of the bytes, so the loop moves on by what was taken until nothing is
// left. A false return can leave some bytes already written.
bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result is never
// empty.
std::string FolderOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Makes the rename durable; a folder that cannot be synced does not undo the commit.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Splits CP932 text into characters (one or two bytes each).
std::vector<std::string_view> Cp932Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (size_t i = 0; i < text.size();) {
        size_t length = Cp932CharacterLength(text, i);
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// '*' matches any run of characters, '?' one character (a two-byte character counts
// as one); other characters match ignoring ASCII case.
bool MatchesPattern(std::string_view patternText, std::string_view nameText) {
    std::vector<std::string_view> pattern = Cp932Characters(patternText);
    std::vector<std::string_view> name = Cp932Characters(nameText);
    size_t p = 0, n = 0;
    // Only the latest '*' is remembered: starP is its place, starN the first name character it has
    // not yet swallowed. Earlier stars need no second try, since the latest one can take any run
    // they could have left over.
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == "*") {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == "?" || EqualsIgnoringAsciiCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // The '*' swallows one more character and matching restarts right after it. With "*ab"
            // on "aab", 'b' fails against the second 'a', so the star takes the first 'a' and "ab"
            // fits the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern must be stars, each matching an empty
    // run: "a*" matches "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == "*")
        ++p;
    return p == pattern.size();
}

} // namespace

bool FileReader::Open(std::string_view systemPath) {
    Close();
    int fd = open(ToHostPath(systemPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // A folder can be opened with O_RDONLY, so it has to be turned away here. Asking the
    // descriptor, not the path, ties type and size to the very file that was opened.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

size_t FileReader::Read(void* buffer, size_t count) {
    if (fd_ < 0) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    // read may return less than asked before the end, so a short total means the end of the file
    // or an error.
    while (total < count) {
        ssize_t got = read(fd_, bytes + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<size_t>(got);
    }
    return total;
}

bool FileReader::Seek(uint64_t offset) {
    // A larger offset would turn negative in the cast to off_t.
    if (fd_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// Puts the reader back in its initial state; a second call does nothing, which Open and the
// destructor rely on.
void FileReader::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool FileWriter::Open(std::string_view systemPath) {
    // An unfinished earlier write is dropped together with its temporary file.
    Abandon();
    static std::atomic<unsigned> counter{0};
    targetPath_ = ToHostPath(systemPath);
    // Every library has its own counter: a name another one took is skipped.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // The name extends the target's own path, because rename cannot cross file systems.
        // Process 4211 writing "/d/a.dat" would first try "/d/a.dat.tmp4211-0".
        tempPath_ = targetPath_ + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes a taken name fail with EEXIST, which leads to the next number; any other
        // error would only repeat, so it ends the loop.
        fd_ = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        tempPath_.clear();
        targetPath_.clear();
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat old;
    if (stat(targetPath_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd_, old.st_mode & 07777);
    writeFailed_ = false;
    return true;
}

bool FileWriter::Write(const void* bytes, size_t count) {
    if (fd_ < 0 || writeFailed_) return false;
    // The failure sticks: later writes are refused and Commit will not rename, so a file with a
    // gap in it never replaces the target.
    if (!WriteAll(fd_, static_cast<const uint8_t*>(bytes), count)) writeFailed_ = true;
    return !writeFailed_;
}

bool FileWriter::Commit() {
    if (fd_ < 0) return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete content.
    bool ok = !writeFailed_ && fsync(fd_) == 0;
    // close stands first in the expression so that the descriptor is released even when ok is
    // already false.
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && rename(tempPath_.c_str(), targetPath_.c_str()) == 0;
    if (ok)
        SyncFolder(FolderOf(targetPath_));
    else
        unlink(tempPath_.c_str());
    tempPath_.clear();
    targetPath_.clear();
    return ok;
}

void FileWriter::Abandon() {
    // After Commit or a failed Open there is no descriptor, so the destructor's call leaves the
    // committed file alone.
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlink(tempPath_.c_str());
    tempPath_.clear();
    targetPath_.clear();
}

bool ReadWholeFile(std::string_view systemPath, std::vector<uint8_t>& bytes, uint64_t maxSize) {
    std::vector<uint8_t> content;
    // Reading goes into a local vector that is moved out only on success, which is what keeps the
    // caller's `bytes` intact.
    const bool read = ReadWholeFileInto(systemPath, maxSize, [&content](size_t size, uint8_t*& buffer) {
        content.resize(size);
        buffer = content.data();
        return true;
    });
    if (read) bytes = std::move(content);
    return read;
}

bool WriteWholeFile(std::string_view systemPath, const void* bytes, size_t count) {
    FileWriter writer;
    // When a step fails the rest are skipped, and the writer's destructor removes any temporary
    // file still open.
    return writer.Open(systemPath) && writer.Write(bytes, count) && writer.Commit();
}

bool IsDirectory(std::string_view systemPath) {
    struct stat info;
    return StatHost(systemPath, info) && S_ISDIR(info.st_mode);
}

bool IsFile(std::string_view systemPath) {
    struct stat info;
    return StatHost(systemPath, info) && !S_ISDIR(info.st_mode);
}

bool CreateOneDirectory(std::string_view systemPath) {
    return mkdir(ToHostPath(systemPath).c_str(), 0777) == 0;
}

bool RemoveFile(std::string_view systemPath) {
    return unlink(ToHostPath(systemPath).c_str()) == 0;
}

std::string GetCurrentFolder() {
    std::string folder(256, '\0');
    // ERANGE means the buffer is too small, so it doubles (256, 512, ...); any other error gives
    // an empty string.
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE) return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    // The root keeps its one separator; every other folder ends without one.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return ToSystemPath(folder);
}

bool SetCurrentFolder(std::string_view systemPath) {
    return chdir(ToHostPath(systemPath).c_str()) == 0;
}

std::string GetExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        // readlink cuts a long path silently and adds no terminator, so only a result shorter than
        // the buffer is surely whole.
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return ToSystemPath(path);
        }
        path.resize(path.size() * 2);
    }
}

bool FolderSearch::First(std::string_view systemPattern, std::string& name) {
    Close();
    size_t separator = FindLastSeparator(systemPattern);
    // "dir\*.dat" searches "dir", a bare "*.dat" searches ".", and "\*.dat" keeps its separator so
    // that the root is searched, not an empty name.
    std::string_view folder = separator == std::string_view::npos ? std::string_view(".")
                              : separator == 0                    ? systemPattern.substr(0, 1)
                                                                  : systemPattern.substr(0, separator);
    std::string_view pattern =
        separator == std::string_view::npos ? systemPattern : systemPattern.substr(separator + 1);
    // "*.*" lists every entry, names without an extension included.
    if (pattern == "*.*") pattern = "*";

    DIR* dir = opendir(ToHostPath(folder).c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        std::string_view hostName = entry->d_name;
        if (hostName == "." || hostName == "..") continue;
        std::string systemName = Utf8ToCp932(hostName);
        if (MatchesPattern(pattern, systemName)) names_.push_back(std::move(systemName));
    }
    closedir(dir);
    if (names_.empty()) return false;
    // A stable order, whatever the folder's listing order is.
    std::sort(names_.begin(), names_.end());
    open_ = true;
    return Next(name);
}

bool FolderSearch::Next(std::string& name) {
    // Past the last name this returns false and leaves `name` as it was, but the search stays open
    // until Close.
    if (!open_ || next_ >= names_.size()) return false;
    name = names_[next_++];
    return true;
}

void FolderSearch::Close() {
    names_.clear();
    next_ = 0;
    open_ = false;
}

} // namespace platform
