// CArchive: the index is read and checked once at Open; members are read on demand.
#include "Archive.h"

#include "FilePath.h"
#include "MemoryBlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <new>

// Opening an archive reads and checks its whole index into memory, and after that each member's
// bytes are read from the still open descriptor when a load asks for them. The two maps hold
// positions in entries_, so a lookup by number or by name ends in the same LoadEntry. Close
// returns the object to its empty state, and Open calls it both before starting and after any
// failed check.
void CArchive::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    flags_ = 0;
    entries_.clear();
    byNumber_.clear();
    byName_.clear();
}

// pread may return fewer bytes than asked, so the loop continues from where it stopped. An
// interrupted call is retried, while end of file or another error gives false with the buffer
// possibly part filled.
bool CArchive::ReadAt(uint64_t offset, void* bytes, size_t count) {
    auto* cursor = static_cast<uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t got = pread(fd_, cursor, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        cursor += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool CArchive::Open(const char* path) {
    Close();
    if (!path) return false;
    fd_ = open(platform::ToHostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd_ < 0 || fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) ||
        !ReadIndex(static_cast<uint64_t>(status.st_size))) {
        Close();
        return false;
    }
    return true;
}

bool CArchive::ReadIndex(uint64_t fileSize) {
    uint8_t headerBytes[vrc::kHeaderSize];
    vrc::Header header;
    if (fileSize < vrc::kHeaderSize || !ReadAt(0, headerBytes, sizeof headerBytes) ||
        !vrc::ParseHeader(headerBytes, header))
        return false;
    // The counts are bounded by ParseHeader, so these sizes are small enough to allocate.
    const uint64_t indexSize = uint64_t{header.entryCount} * vrc::kEntrySize;
    // The sum is done in 64 bits: 2 entries and 10 bytes of names need 32 + 64 + 10 = 106 bytes of
    // file.
    if (vrc::kHeaderSize + indexSize + header.namesSize > fileSize) return false;
    std::vector<uint8_t> index(indexSize), names(header.namesSize);
    if (!ReadAt(vrc::kHeaderSize, index.data(), index.size()) ||
        !ReadAt(vrc::kHeaderSize + indexSize, names.data(), names.size()) ||
        !vrc::ParseIndex(header, index.data(), names.data(), fileSize, entries_))
        return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Number 0 marks a member without a number, so Load(0) finds nothing. ParseIndex has
        // refused duplicates, so no emplace here drops an entry.
        if (entries_[i].number != 0) byNumber_.emplace(entries_[i].number, i);
        byName_.emplace(vrc::NameKey(entries_[i].name), i);
    }
    flags_ = header.flags;
    return true;
}

IMemory* CArchive::Load(int32_t number) {
    auto found = byNumber_.find(number);
    return found == byNumber_.end() ? nullptr : LoadEntry(entries_[found->second]);
}

IMemory* CArchive::LoadByName(const char* name) {
    if (!name) return nullptr;
    auto found = byName_.find(vrc::NameKey(name));
    return found == byName_.end() ? nullptr : LoadEntry(entries_[found->second]);
}

IMemory* CArchive::LoadEntry(const vrc::Entry& entry) {
    auto* memory = new (std::nothrow) CMemoryBlock;
    if (!memory) return nullptr;
    // An empty member is an empty buffer: the utility buffer has no zero-byte Alloc.
    if (entry.originalSize == 0) return memory;
    bool loaded = memory->Alloc(static_cast<int32_t>(entry.originalSize));
    if (loaded && entry.method == vrc::Method::Stored) {
        loaded = ReadAt(entry.offset, memory->GetBuffer(), entry.storedSize);
    } else if (loaded) {
        std::vector<uint8_t> stored;
        loaded = false;
        try {
            stored.resize(entry.storedSize);
        } catch (const std::bad_alloc&) {
            stored.clear();
        }
        // A failed allocation leaves the vector empty, which the size test turns into a failed
        // load.
        if (stored.size() == entry.storedSize && ReadAt(entry.offset, stored.data(), stored.size())) {
            // The stream must fill exactly the recorded size and end where the stored
            // bytes end: shorter, longer, trailing or corrupt data is a failed load.
            uLongf produced = entry.originalSize;
            // uncompress2 overwrites both lengths with what it really wrote and read, which makes
            // the comparisons below possible.
            uLong consumed = entry.storedSize;
            loaded = uncompress2(memory->GetBuffer(), &produced, stored.data(), &consumed) == Z_OK &&
                     produced == entry.originalSize && consumed == entry.storedSize;
        }
    }
    if (!loaded) {
        // Gives up the only reference, so the failed buffer does not leak.
        memory->Release();
        return nullptr;
    }
    return memory;
}
