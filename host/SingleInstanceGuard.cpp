// The single-instance lock file.
#include "SingleInstanceGuard.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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

} // namespace

std::string LockFilePath(std::string_view bootName) {
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder && runtimeFolder[0] == '/')
        return std::string(runtimeFolder) + "/" + EncodeName(bootName) + ".lock";
    // /tmp is shared by every user: the user id keeps one user's lock from refusing another.
    return "/tmp/" + EncodeName(bootName) + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool SingleInstanceGuard::Acquire(std::string_view bootName) {
    if (descriptor_ >= 0) return true;
    int descriptor = open(LockFilePath(bootName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return false;
    int locked;
    do {
        locked = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
        close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
}
