// Reading and writing the archive's header and index.
#include "VrcFormat.h"

#include "Encoding.h"
#include "LittleEndian.h"

#include <cstring>
#include <set>

namespace vrc {

namespace {

// Converts between the archive's little-endian header and index bytes and the Header and Entry
// structures. A reader calls ParseHeader first, because its bounded counts size the buffers that
// ParseIndex walks. A writer sizes the leading part with DataStart, sets the offsets and then
// calls WriteHeaderAndIndex, which must lay out fields in the order the parsers read them.
uint32_t Read32(const uint8_t* bytes) {
    return static_cast<uint32_t>(ReadLittleEndian32(bytes));
}

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
    uint8_t word[4];
    WriteLittleEndian32(word, static_cast<int32_t>(value));
    bytes.insert(bytes.end(), word, word + 4);
}

} // namespace

bool ParseHeader(const uint8_t* bytes, Header& header) {
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || Read32(bytes + 4) != kVersion) return false;
    header.flags = Read32(bytes + 8);
    header.entryCount = Read32(bytes + 12);
    header.namesSize = Read32(bytes + 16);
    // Any flag bit other than the rebuilt one refuses the file. The header's last 12 bytes are not
    // looked at.
    return (header.flags & ~kFlagRebuilt) == 0 && header.entryCount <= kMaxEntries &&
           header.namesSize <= kMaxNamesSize;
}

bool ParseIndex(const Header& header, const uint8_t* index, const uint8_t* names, uint64_t fileSize,
                std::vector<Entry>& entries) {
    entries.clear();
    entries.reserve(header.entryCount);
    std::set<int32_t> numbers;
    std::set<std::string> keys;
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        const uint8_t* raw = index + size_t{i} * kEntrySize;
        Entry entry;
        entry.number = ReadLittleEndian32(raw);
        const uint32_t nameOffset = Read32(raw + 4);
        const uint32_t nameLength = Read32(raw + 8);
        const uint32_t method = Read32(raw + 12);
        // The offset is stored low word first: words 0x10 and 1 give 0x100000010.
        entry.offset = Read32(raw + 16) | uint64_t{Read32(raw + 20)} << 32;
        entry.storedSize = Read32(raw + 24);
        entry.originalSize = Read32(raw + 28);

        // Widening before the addition keeps a large nameOffset from wrapping round to a small sum
        // that would pass.
        if (entry.number < 0 || nameLength == 0 || nameLength > kMaxNameLength ||
            uint64_t{nameOffset} + nameLength > header.namesSize)
            return false;
        if (method > static_cast<uint32_t>(Method::Zlib)) return false;
        entry.method = static_cast<Method>(method);
        if (entry.originalSize > kMaxMemberSize || entry.storedSize > kMaxMemberSize ||
            (entry.method == Method::Stored && entry.storedSize != entry.originalSize))
            return false;
        // Subtracting after the first test avoids overflow: in a 1000-byte file, offset 990 allows
        // 10 stored bytes but not 11.
        if (entry.offset > fileSize || entry.storedSize > fileSize - entry.offset) return false;
        entry.name.assign(reinterpret_cast<const char*>(names + nameOffset), nameLength);
        if (entry.name.find('\0') != std::string::npos) return false;
        // Several members may carry number 0, but any other number must be unique.
        if (entry.number != 0 && !numbers.insert(entry.number).second) return false;
        if (!keys.insert(NameKey(entry.name)).second) return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

std::string NameKey(std::string_view name) {
    std::string key(name);
    // Stepping by whole characters matters because a CP932 second byte can equal an ASCII capital:
    // 0x83 0x41 stays as it is, while "CG01.BMP" becomes "cg01.bmp".
    for (size_t i = 0; i < key.size(); i += platform::Cp932CharacterLength(key, i))
        if (key[i] >= 'A' && key[i] <= 'Z') key[i] = static_cast<char>(key[i] - 'A' + 'a');
    return key;
}

std::vector<uint8_t> WriteHeaderAndIndex(uint32_t flags, const std::vector<Entry>& entries) {
    std::vector<uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    uint32_t namesSize = 0;
    for (const Entry& entry : entries)
        namesSize += static_cast<uint32_t>(entry.name.size());
    Append32(bytes, kVersion);
    Append32(bytes, flags);
    Append32(bytes, static_cast<uint32_t>(entries.size()));
    Append32(bytes, namesSize);
    // Pads the 20 bytes written so far to the full header size with zeros.
    bytes.resize(kHeaderSize, 0);

    uint32_t nameOffset = 0;
    for (const Entry& entry : entries) {
        Append32(bytes, static_cast<uint32_t>(entry.number));
        Append32(bytes, nameOffset);
        Append32(bytes, static_cast<uint32_t>(entry.name.size()));
        Append32(bytes, static_cast<uint32_t>(entry.method));
        Append32(bytes, static_cast<uint32_t>(entry.offset));
        Append32(bytes, static_cast<uint32_t>(entry.offset >> 32));
        Append32(bytes, entry.storedSize);
        Append32(bytes, entry.originalSize);
        // Names are packed without terminators in entry order: lengths 5 and 6 get offsets 0 and
        // 5, and the block below must follow the same order.
        nameOffset += static_cast<uint32_t>(entry.name.size());
    }
    for (const Entry& entry : entries)
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
    return bytes;
}

// Needs only the names and the entry count, so it can be called before offsets are set. Two
// entries with 11 name bytes give 32 + 64 + 11 = 107.
uint64_t DataStart(const std::vector<Entry>& entries) {
    uint64_t size = kHeaderSize + entries.size() * kEntrySize;
    for (const Entry& entry : entries)
        size += entry.name.size();
    return size;
}

} // namespace vrc
