// The single-instance lock file.
#include "SingleInstanceGuard.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Well below the usual 255-byte limit of a file name, leaving room for the hash and suffix.
constexpr size_t kMaxEncodedName = 180;

bool IsPlainNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

uint64_t Fnv1a(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string EncodeName(std::string_view bootName) {
    std::string encoded;
    for (unsigned char c : bootName) {
        if (IsPlainNameByte(c)) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    if (encoded.size() > kMaxEncodedName) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(bootName)));
        encoded.resize(kMaxEncodedName);
        encoded += hash;
    }
    return encoded;
}

// A directory the user owns and nobody else may write to; `exactMode` asks for 0700.
bool IsPrivateFolder(const std::string& folder, bool exactMode) {
    struct stat status {};
    // Our own folder is never reached through a link someone else could have placed.
    if ((exactMode ? lstat(folder.c_str(), &status) : stat(folder.c_str(), &status)) != 0) return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) return false;
    return exactMode ? (status.st_mode & 07777) == 0700 : (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string LockFolder() {
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder && runtimeFolder[0] == '/')
        return IsPrivateFolder(runtimeFolder, false) ? runtimeFolder : std::string();
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && temporary[0] == '/' ? temporary : "/tmp";
    folder += "/orbisk-" + std::to_string(getuid());
    // An existing folder is checked like a new one: mkdir does not replace it.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder, true) ? folder : std::string();
}

std::string LockFilePath(std::string_view bootName) {
    const std::string folder = LockFolder();
    return folder.empty() ? folder : folder + "/" + EncodeName(bootName) + ".lock";
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (descriptor_ >= 0) close(descriptor_);
}

SingleInstanceGuard::Result SingleInstanceGuard::Acquire(std::string_view bootName) {
    if (descriptor_ >= 0) return Result::Acquired;
    const std::string path = LockFilePath(bootName);
    if (path.empty()) return Result::Unavailable;
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return Result::Unavailable;
    int locked;
    do {
        locked = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(descriptor);
        return heldElsewhere ? Result::HeldElsewhere : Result::Unavailable;
    }
    descriptor_ = descriptor;
    return Result::Acquired;
}
