// The archive file format of CG.vrc and MZF.vrc, shared by the reader and the packer.
// docs/formats.md describes it in full.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrc {

inline constexpr char kMagic[4] = {'V', 'R', 'C', 'A'};
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kFlagRebuilt = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kEntrySize = 32;

// Bounds every reader holds the file to before it allocates anything.
inline constexpr uint32_t kMaxEntries = 1u << 20;
inline constexpr uint32_t kMaxNamesSize = 64u << 20;
inline constexpr uint32_t kMaxNameLength = 1024;
inline constexpr uint32_t kMaxMemberSize = 256u << 20;

enum class Method : uint32_t { Stored = 0, Zlib = 1 };

struct Header {
    uint32_t flags = 0;
    uint32_t entryCount = 0;
    uint32_t namesSize = 0;
};

struct Entry {
    int32_t number = 0; // 0: found by name only
    std::string name;   // CP932
    Method method = Method::Stored;
    uint64_t offset = 0; // from the start of the file
    uint32_t storedSize = 0;
    uint32_t originalSize = 0;
};

// The 32 header bytes, checked: magic, version, known flags, counts within the bounds.
bool ParseHeader(const uint8_t* bytes, Header& header);
// Entries from the index bytes and the names block, checked against each other and
// against the file's size: every name inside the block and not empty, every member's
// bytes inside the file, sizes within the bounds, a stored member as long as its
// original, no number below 0, no number or name twice.
bool ParseIndex(const Header& header, const uint8_t* index, const uint8_t* names, uint64_t fileSize,
                std::vector<Entry>& entries);

// The form under which names are compared: ASCII letters in lower case, the second byte
// of a two-byte character kept as it is.
std::string NameKey(std::string_view name);

// The header and index bytes that describe `entries` (offsets already set), for writers.
std::vector<uint8_t> WriteHeaderAndIndex(uint32_t flags, const std::vector<Entry>& entries);
// Bytes taken by the header, the index and the names of `entries`: where data may start.
uint64_t DataStart(const std::vector<Entry>& entries);

} // namespace vrc
